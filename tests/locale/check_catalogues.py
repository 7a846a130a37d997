#!/usr/bin/env python3
"""The shell's message catalogues against the messages in the code.

Every text the code passes to tr(), trw() or N_() (found by xgettext) must be
in every catalogue of po/, translated, with the same printf directives in the
same order as the English. Exits 1 and names each fault otherwise.

  check_catalogues.py SOURCE_DIR [PO_FILE...]   (default: every po/*.po)
"""
import glob
import os
import re
import subprocess
import sys
import tempfile

LANGUAGES = ["de", "fr", "it", "es", "pl"]
DIRECTIVE = re.compile(r"%(?:%|[-+ #0]*(?:\d+|\*)?(?:\.(?:\d+|\*))?(?:hh|h|ll|l|L|q|j|z|t)?[diouxXeEfFgGaAcspn])")


def unquote(lines):
    text = "".join(l[1:-1] for l in lines)
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", "t": "\t", '"': '"', "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def parse(path):
    """msgid -> (msgstr, fuzzy) of a .po or .pot file."""
    entries, cur, key, fuzzy = {}, {}, None, False

    def flush():
        nonlocal cur, fuzzy
        if "msgid" in cur and cur["msgid"]:
            mid = unquote(cur["msgid"])
            if mid:
                entries[mid] = (unquote(cur.get("msgstr", ['""'])), fuzzy)
        cur, fuzzy = {}, False

    with open(path, encoding="utf-8") as f:
        for raw in f:
            line = raw.strip()
            if not line:
                flush()
                key = None
            elif line.startswith("#,") and "fuzzy" in line:
                fuzzy = True
            elif line.startswith("#"):
                continue
            elif line.startswith("msgid "):
                if "msgid" in cur:
                    flush()
                key = "msgid"
                cur[key] = [line[6:]]
            elif line.startswith("msgstr "):
                key = "msgstr"
                cur[key] = [line[7:]]
            elif line.startswith('"') and key:
                cur[key].append(line)
    flush()
    return entries


def code_messages(source):
    files = []
    for layer in ["app", "base", "model", "elements", "ui", "gl", "platform", "history"]:
        files += sorted(glob.glob(os.path.join(source, layer, "*.cpp")))
        files += sorted(glob.glob(os.path.join(source, layer, "*.h")))
    with tempfile.TemporaryDirectory() as tmp:
        pot = os.path.join(tmp, "oxa-remote.pot")
        subprocess.run(["xgettext", "--from-code=UTF-8", "-C", "--keyword=tr", "--keyword=trw", "--keyword=N_",
                        "-o", pot] + files, check=True)
        return parse(pot) if os.path.exists(pot) else {}


def check(po, wanted):
    faults = []
    have = parse(po)
    for mid in wanted:
        if mid not in have:
            faults.append("%s: no translation of %r" % (po, mid))
            continue
        text, fuzzy = have[mid]
        if not text or fuzzy:
            faults.append("%s: %r is untranslated%s" % (po, mid, " (fuzzy)" if fuzzy else ""))
        elif DIRECTIVE.findall(text) != DIRECTIVE.findall(mid):
            faults.append("%s: %r has the directives %s, the English %s" %
                          (po, mid, DIRECTIVE.findall(text), DIRECTIVE.findall(mid)))
    return faults


def main():
    source = sys.argv[1]
    wanted = code_messages(source)
    if not wanted:
        print("no messages found in the code")
        return 1
    pos = sys.argv[2:] or [os.path.join(source, "po", l + ".po") for l in LANGUAGES]
    faults = []
    for po in pos:
        if not os.path.exists(po):
            faults.append("%s: missing" % po)
        else:
            faults += check(po, wanted)
    for f in faults:
        print(f)
    print("%d messages, %d catalogues, %d faults" % (len(wanted), len(pos), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
