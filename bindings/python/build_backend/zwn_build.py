"""The package's own build backend (PEP 517, PEP 660), with the standard
library alone: the package is pure Python, so a wheel is a zip of its folder
with the metadata of pyproject.toml. It needs nothing from an index, so

    python3 -m pip install bindings/python

works offline in a fresh virtual environment, with build isolation or
without it, where setuptools would need its own wheel package.
"""

import base64
import hashlib
import io
import os
import pathlib
import tarfile
import zipfile

try:
    import tomllib
except ModuleNotFoundError:  # Python before 3.11
    import tomli as tomllib

_ROOT = pathlib.Path(__file__).resolve().parent.parent
_PACKAGE = "zelmwhatsnew"


def _project():
    with open(_ROOT / "pyproject.toml", "rb") as file:
        return tomllib.load(file)["project"]


def _metadata(project):
    lines = ["Metadata-Version: 2.1", f"Name: {project['name']}",
             f"Version: {project['version']}", f"Summary: {project['description']}"]
    if "requires-python" in project:
        lines.append(f"Requires-Python: {project['requires-python']}")
    lines += [f"Classifier: {classifier}" for classifier in project.get("classifiers", [])]
    readme = project.get("readme")
    text = ""
    if readme:
        lines.append("Description-Content-Type: text/markdown")
        text = (_ROOT / readme).read_text(encoding="utf-8")
    return "\n".join(lines) + "\n\n" + text


def _sources():
    """The package's files, relative to the root, in a stable order."""
    for path in sorted((_ROOT / _PACKAGE).rglob("*.py")):
        yield path.relative_to(_ROOT).as_posix()


def _distribution(project):
    return f"{project['name'].replace('-', '_')}-{project['version']}"


def _wheel(wheel_directory, files):
    """Writes a wheel of files (archive name to bytes) with its dist-info."""
    project = _project()
    name = _distribution(project)
    info = f"{name}.dist-info"
    files = dict(files)
    files[f"{info}/METADATA"] = _metadata(project).encode("utf-8")
    files[f"{info}/WHEEL"] = (b"Wheel-Version: 1.0\nGenerator: zwn_build\n"
                              b"Root-Is-Purelib: true\nTag: py3-none-any\n")
    record = []
    for archived, data in files.items():
        digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
        record.append(f"{archived},sha256={digest},{len(data)}")
    record.append(f"{info}/RECORD,,")
    files[f"{info}/RECORD"] = ("\n".join(record) + "\n").encode("utf-8")
    wheel = f"{name}-py3-none-any.whl"
    with zipfile.ZipFile(os.path.join(wheel_directory, wheel), "w",
                         zipfile.ZIP_DEFLATED) as archive:
        for archived, data in files.items():
            # A fixed date, so that the same sources make the same wheel.
            entry = zipfile.ZipInfo(archived, date_time=(1980, 1, 1, 0, 0, 0))
            entry.external_attr = 0o644 << 16
            archive.writestr(entry, data, zipfile.ZIP_DEFLATED)
    return wheel


def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    return _wheel(wheel_directory, {name: (_ROOT / name).read_bytes() for name in _sources()})


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    """A wheel whose .pth file puts this folder on the path, so that the
    package is imported from its sources."""
    return _wheel(wheel_directory, {f"{_PACKAGE}.pth": (str(_ROOT) + "\n").encode("utf-8")})


def build_sdist(sdist_directory, config_settings=None):
    project = _project()
    name = _distribution(project)
    members = ["pyproject.toml", "README.md", "build_backend/zwn_build.py", *_sources()]
    files = {member: (_ROOT / member).read_bytes() for member in members}
    files["PKG-INFO"] = _metadata(project).encode("utf-8")
    archive_name = f"{name}.tar.gz"
    with tarfile.open(os.path.join(sdist_directory, archive_name), "w:gz") as archive:
        for member, data in files.items():
            entry = tarfile.TarInfo(f"{name}/{member}")
            entry.size = len(data)
            entry.mode = 0o644
            archive.addfile(entry, io.BytesIO(data))
    return archive_name
