#!/usr/bin/env bash
# Every text the code marks for translation has a German and a French translation, and every counted text
# its English singular and plural: lupdate is run over the sources into copies of the catalogues, and any
# text it finds new (unfinished) is reported.
# Usage: test_catalogues.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for language in en de fr; do
  cp "$source/translations/quolmir_$language.ts" "$work/"
  only=()
  [ "$language" = en ] && only=(-pluralonly)
  "$lupdate" -silent -no-obsolete "${only[@]}" -locations none -source-language en -target-language "$language" \
    "$source/src" -ts "$work/quolmir_$language.ts"
  untranslated=$(grep -B1 'type="unfinished"' "$work/quolmir_$language.ts" | grep -o '<source>.*</source>' || true)
  if [ -n "$untranslated" ]; then
    echo "without a $language translation:"; echo "$untranslated"; status=1
  fi
  if grep -q '<translation></translation>\|<numerusform></numerusform>' "$work/quolmir_$language.ts"; then
    echo "empty $language translations"; status=1
  fi
done
exit $status
