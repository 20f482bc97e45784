"""The licence texts of source fonts, as their Debian packages ship them."""

import os
import shutil
import subprocess


def source_package(font_path):
    """The Debian package that installed font_path."""
    owner = subprocess.run(["dpkg-query", "-S", font_path], check=True,
                           capture_output=True, text=True).stdout.splitlines()[0]
    return owner.split(": ", 1)[0]


def licence_file_name(package):
    return f"{package}.copyright"


def copy_licences(font_paths, directory):
    """Copies the copyright file of every package that installed one of the
    font_paths into directory, as <package>.copyright."""
    for package in sorted({source_package(path) for path in font_paths}):
        shutil.copyfile(os.path.join("/usr/share/doc", package, "copyright"),
                        os.path.join(directory, licence_file_name(package)))
