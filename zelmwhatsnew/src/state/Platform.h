// The platform the library runs on, in the terms of the file's platform
// keywords "Win" and "Mac": the rule of authoring/FileFormat.h, which
// Platform.cpp defines.
#pragma once

#include "zelmwhatsnew/authoring/FileFormat.h"

namespace zelmwhatsnew {

using authoring::NamesRunningPlatform;
using authoring::PlatformDisplayName;
using authoring::PlatformOfClient;
using authoring::RunningPlatform;

}  // namespace zelmwhatsnew
