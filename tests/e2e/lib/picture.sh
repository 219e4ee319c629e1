# shellcheck shell=bash
# Helpers for the end-to-end scripts that look at the game's window under
# Xvfb: screenshots and loose comparisons with the pictures the game shows.
# Sourced, not run. They need xwd and ImageMagick (convert, compare).
#
# The picture trembles by a few pixels, so comparisons are loose: a shift of
# 4 pixels scores about 0.06, another picture or an empty area 0.13 and more.
# Every check fails when the comparison cannot be made (a missing file, a
# window gone), so neither "looks like" nor "differs" can pass by accident.

picture_likeness=0.08
# Seconds a screenshot may take; memcheck runs need more.
picture_timeout=${picture_timeout:-5}

# grab WINDOW PNG: the whole window as a PNG.
grab() {
  timeout "$picture_timeout" xwd -silent -id "$1" > "$2.xwd" || return 1
  convert "xwd:$2.xwd" "$2" || return 1
  rm -f "$2.xwd"
}

# shot WINDOW PNG: the picture area (400 x 300 at the top left) as a PNG.
shot() {
  grab "$1" "$2" && convert "$2" -crop 400x300+0+0 +repage "$2"
}

# difference A B REGION: prints the mean absolute difference (0 to 1) of two
# pictures over REGION (WxH+X+Y). Fails, saying why, when they cannot be
# compared.
difference() {
  local said value
  said=$(compare -metric MAE "$1[$3]" "$2[$3]" null: 2>&1)
  value=$(sed -n -E 's/^[0-9.e+-]+ \(([0-9.e+-]+)\)$/\1/p' <<< "$said")
  if [ -z "$value" ]; then
    echo "difference: cannot compare $1 with $2 over $3: $said" >&2
    return 1
  fi
  echo "$value"
}

# below A B: succeeds when the number A is less than B; fails on anything
# that is not a number.
below() {
  awk -v a="$1" -v b="$2" 'BEGIN { exit !(a ~ /^[0-9.eE+-]+$/ && a + 0 < b + 0) }'
}

# looks_like SHOT PICTURE REGION: the shot shows the picture over REGION.
looks_like() {
  local value
  value=$(difference "$1" "$2" "$3") && below "$value" "$picture_likeness"
}

# differs SHOT PICTURE REGION: the shot clearly does not show the picture.
differs() {
  local value
  value=$(difference "$1" "$2" "$3") && ! below "$value" "$picture_likeness"
}

# on_result_screen WINDOW RESULT-PICTURE PNG: left of the score texts, the
# window shows the result picture. The shot is left in PNG.
on_result_screen() {
  shot "$1" "$3" && looks_like "$3" "$2" 220x300+0+0
}

# pair_on_screen WINDOW CG-FOLDER PNG: prints the number of the pair whose
# left picture is on screen; pairs whose picture is missing are skipped.
pair_on_screen() {
  shot "$1" "$3" || return 1
  local n
  for n in 1 2 3 4 5 6 7 8 9; do
    [ -f "$2/$n.bmp" ] || continue
    if looks_like "$3" "$2/$n.bmp" 200x300+0+0; then
      echo "$n"
      return 0
    fi
  done
  return 1
}

# difference_centre CG-FOLDER PAIR: prints "X Y", the middle of where the
# pair's two pictures differ, in picture coordinates (at factor 1). Fails
# when the two pictures do not differ or cannot be read.
difference_centre() {
  local box
  box=$(convert "$1/$2.bmp" "$1/$2a.bmp" -compose difference -composite \
    -threshold 8% -format '%@' info:) || return 1
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] && ((BASH_REMATCH[1] > 0)) || {
    echo "difference_centre: pair $2 shows no difference ($box)" >&2
    return 1
  }
  echo "$((BASH_REMATCH[3] + BASH_REMATCH[1] / 2)) $((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))"
}
