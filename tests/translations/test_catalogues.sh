#!/usr/bin/env bash
# Every text the code marks for translation has a German and a French translation, and every counted text
# its English singular and plural: lupdate is run over the sources into copies of the catalogues, and any
# text it finds new or left unfinished is reported.
# Usage: test_catalogues.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for language in en de fr; do
  cp "$source/translations/quolmir_$language.ts" "$work/"
  "$lupdate" -silent -no-obsolete -locations none -source-language en -target-language "$language" \
    "$source/src" -ts "$work/quolmir_$language.ts"
done
python3 - "$work" <<'CHECK'
import sys
import xml.etree.ElementTree as ET

status = 0
for language in ("en", "de", "fr"):
    for message in ET.parse(f"{sys.argv[1]}/quolmir_{language}.ts").iter("message"):
        counted = message.get("numerus") == "yes"
        # English is the source language: only the counted texts need its catalogue.
        if language == "en" and not counted:
            continue
        translation = message.find("translation")
        forms = [f.text for f in translation.findall("numerusform")] if counted else [translation.text]
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not all(forms):
            print(f"without a {language} translation: {message.find('source').text!r}")
            status = 1
sys.exit(status)
CHECK
