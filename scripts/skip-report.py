#!/usr/bin/env python3
"""Prints how many tests a ctest run skipped, and why each did, from its JUnit file
(ctest --output-junit FILE): a GoogleTest skip's own message, or the last line a script that
skipped (status 77) printed.
Usage: skip-report.py JUNIT_FILE [LABEL]"""
import sys
import xml.etree.ElementTree as ElementTree


def reason(output):
    lines = [line for line in output.splitlines() if line.strip()]
    for at, line in enumerate(lines):
        if line.endswith(": Skipped") and at + 1 < len(lines):
            return lines[at + 1]
    return lines[-1] if lines else "(it said nothing)"


def main():
    suite = ElementTree.parse(sys.argv[1]).getroot()
    label = sys.argv[2] if len(sys.argv) > 2 else sys.argv[1]
    skipped = [case for case in suite.iter("testcase") if case.find("skipped") is not None]
    print(f"== {label}: {len(skipped)} of {len(list(suite.iter('testcase')))} tests skipped")
    for case in skipped:
        print(f"   {case.get('name')}: {reason(case.findtext('system-out') or '')}")


main()
