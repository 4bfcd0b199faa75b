// Marks what the zelmwhatsnew shared library exports; everything else of it
// is hidden.
#pragma once

#if defined(ZELMWHATSNEW_STATIC)
#define ZELMWHATSNEW_EXPORT
#elif defined(_WIN32)
#if defined(ZELMWHATSNEW_BUILDING)
#define ZELMWHATSNEW_EXPORT __declspec(dllexport)
#else
#define ZELMWHATSNEW_EXPORT __declspec(dllimport)
#endif
#else
#define ZELMWHATSNEW_EXPORT __attribute__((visibility("default")))
#endif
