"""Shared by the packaging tests: where the trees are, and readers for the
files the packaging makes."""
import configparser
import os
import struct
import unittest

SOURCE_DIR = os.environ["CORVANE_SOURCE_DIR"]
BUILD_DIR = os.environ["CORVANE_BUILD_DIR"]

BUNDLE_ID = "com.corvane.pos"
PRODUCT_NAME = "Corvane POS"
VERSION = "1.0.0"


def png_size(data):
    """Width and height from a PNG's header."""
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG image")
    return struct.unpack(">II", data[16:24])


def read_desktop_entry(path):
    parser = configparser.RawConfigParser(delimiters=("=",), interpolation=None)
    parser.optionxform = str  # keys are case-sensitive
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def exec_program(value):
    """The program of an Exec value: its first argument, unquoted as the
    desktop entry rules say (string escapes first, then the quoting)."""
    text = value.replace("\\\\", "\\")
    if not text.startswith('"'):
        return text.split(" ")[0].replace("%%", "%")
    out, i = "", 1
    while text[i] != '"':
        if text[i] == "\\":
            i += 1
        out += text[i]
        i += 1
    return out.replace("%%", "%")


def main():
    unittest.main(verbosity=2)
