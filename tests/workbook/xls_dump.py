"""Reads an .xls file with xlrd and prints its sheets and cells as JSON.

Texts come back as strings, numbers as float.hex() so that every bit can be compared.
Usage: xls_dump.py FILE
"""
import json
import sys

import xlrd


def cell_json(cell):
    if cell.ctype == xlrd.XL_CELL_TEXT:
        return ["t", cell.value]
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return ["n", float(cell.value).hex()]
    if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
        return ["e", ""]
    return ["?", repr(cell.value)]


book = xlrd.open_workbook(sys.argv[1])
sheets = []
for sheet in book.sheets():
    rows = [[cell_json(sheet.cell(r, c)) for c in range(sheet.ncols)] for r in range(sheet.nrows)]
    sheets.append({"name": sheet.name, "nrows": sheet.nrows, "ncols": sheet.ncols, "cells": rows})
json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=True)
