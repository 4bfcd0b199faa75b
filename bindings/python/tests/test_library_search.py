"""Where the package looks for the shared library on each system, with the
platform, the environment and the filesystem given to the search."""

import os

import pytest

from zelmwhatsnew import _native

PACKAGE = os.path.join("C:", "Python", "site-packages", "zelmwhatsnew")
BESIDE = os.path.join(PACKAGE, "zelmwhatsnew.dll")
BUILD_DLL = os.path.join("D:", "build", "windows", "zelmwhatsnew.dll")
BUILD_SO = "/build/dev/libzelmwhatsnew.so"


@pytest.mark.parametrize("platform, environ, files, libdir, found, expected", [
    pytest.param("win32", {"ZELMWHATSNEW_LIBRARY": BUILD_DLL}, {BESIDE}, "", None,
                 [BESIDE, BUILD_DLL, "zelmwhatsnew.dll"], id="windows: beside, named, system"),
    pytest.param("win32", {"ZELMWHATSNEW_LIBRARY": BUILD_DLL}, set(), "", None,
                 [BUILD_DLL, "zelmwhatsnew.dll"], id="windows: nothing beside the package"),
    pytest.param("win32", {}, set(), "/usr/lib", "/usr/lib/libzelmwhatsnew.so.1",
                 ["zelmwhatsnew.dll"], id="windows: the system search only, no pkg-config"),
    pytest.param("win32", {"ZELMWHATSNEW_LIBRARY": ""}, {BESIDE}, "", None,
                 [BESIDE, "zelmwhatsnew.dll"], id="windows: an empty variable names nothing"),
    pytest.param("linux", {"ZELMWHATSNEW_LIBRARY": BUILD_SO}, set(), "/usr/lib", "found.so",
                 [BUILD_SO], id="linux: the named library alone"),
    pytest.param("linux", {}, set(), "/opt/zwn/lib", "/usr/lib/libzelmwhatsnew.so.1",
                 ["/opt/zwn/lib/libzelmwhatsnew.so.1", "/usr/lib/libzelmwhatsnew.so.1",
                  "libzelmwhatsnew.so.1"], id="linux: pkg-config, search path, name"),
    pytest.param("darwin", {}, set(), "", None, ["libzelmwhatsnew.1.dylib"],
                 id="macos: the versioned dylib by name"),
])
def test_candidates_in_order(platform, environ, files, libdir, found, expected):
    assert list(_native.candidates(platform=platform, environ=environ, package_dir=PACKAGE,
                                   isfile=files.__contains__,
                                   pkg_config_libdir=lambda: libdir,
                                   find_library=lambda name: found)) == expected


class FakeLibrary:
    def __init__(self, version):
        self.zwn_version_number = lambda: version


def opener(libraries):
    """Opens the fake libraries by path; any other path fails as a missing DLL does."""
    def open_library(path):
        if path not in libraries:
            raise OSError(f"[WinError 126] The specified module could not be found: {path}")
        return libraries[path]
    return open_library


def test_load_passes_over_missing_and_other_major_versions():
    libraries = {BESIDE: FakeLibrary(20000), "zelmwhatsnew.dll": FakeLibrary(10203)}
    loaded = _native.load([BESIDE, BUILD_DLL, "zelmwhatsnew.dll"], platform="win32",
                          open_library=opener(libraries))
    assert loaded is libraries["zelmwhatsnew.dll"]


def test_load_names_every_candidate_and_how_to_point_at_the_dll():
    with pytest.raises(ImportError) as raised:
        _native.load([BESIDE, "zelmwhatsnew.dll"], platform="win32",
                     open_library=opener({BESIDE: FakeLibrary(20000)}))
    message = str(raised.value)
    assert "zelmwhatsnew.dll" in message and "os.add_dll_directory" in message
    assert f"{BESIDE}: version 2, not 1" in message
    assert "zelmwhatsnew.dll: [WinError 126]" in message
