"""The package's own build backend: its source archive holds all that the
wheel is built from, with the wheel's metadata."""

import pathlib
import tarfile
import zipfile

from conftest import module_from_file

PACKAGE_FOLDER = pathlib.Path(__file__).resolve().parents[1]


def backend_of(folder):
    """The build backend of a package folder, as a module of its own."""
    return module_from_file(folder / "build_backend" / "zwn_build.py", "zwn_build")


def wheel_files(backend, folder):
    folder.mkdir()
    with zipfile.ZipFile(folder / backend.build_wheel(str(folder))) as wheel:
        return {name: wheel.read(name) for name in wheel.namelist()}


def test_the_wheel_built_from_the_source_archive_is_the_wheel_of_the_folder(tmp_path):
    backend = backend_of(PACKAGE_FOLDER)
    with tarfile.open(tmp_path / backend.build_sdist(str(tmp_path))) as archive:
        # Where the standard library has extraction filters, the safe one.
        safe = {"filter": "data"} if hasattr(tarfile, "data_filter") else {}
        archive.extractall(tmp_path / "unpacked", **safe)
    (unpacked,) = (tmp_path / "unpacked").iterdir()
    assert unpacked.name == "zelmwhatsnew-1.0.0"

    from_folder = wheel_files(backend, tmp_path / "from-folder")
    from_archive = wheel_files(backend_of(unpacked), tmp_path / "from-archive")
    assert from_archive == from_folder
    metadata = from_folder["zelmwhatsnew-1.0.0.dist-info/METADATA"]
    assert (unpacked / "PKG-INFO").read_bytes() == metadata
    assert metadata.startswith(b"Metadata-Version: 2.1\nName: zelmwhatsnew\nVersion: 1.0.0\n")
