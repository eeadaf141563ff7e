#!/bin/sh
# grade.sh: compares each student's drawing with the reference, and prints a table of who drew the same picture.
#   examples/grade.sh REF CLASS_DIR [FILE]
# REF is the reference command file (or its PNG); each folder of CLASS_DIR
# holds a student's FILE (default plot.txt). For each student: same or
# differ, how many pixels differ, and the first of their lines whose pixels
# differ, beside the reference's line there ("2: setbkcolor 16579836 | ref
# 4: circle 50 40 20": where the reference has its circle, the student's
# picture still shows the background); scnplay --compare lists the pairs in
# the order of the student's lines. Nothing is saved. Exits 0 when every
# student drew the reference, 1 when some did not, 2 on an error. scnplay
# must be on PATH.
set -u
if [ $# -lt 2 ] || [ $# -gt 3 ]; then
  echo "usage: grade.sh REF CLASS_DIR [FILE]" >&2
  exit 2
fi
ref=$1
class=$2
file=${3:-plot.txt}
[ -d "$class" ] || { echo "grade.sh: $class is not a folder" >&2; exit 2; }

status=0
printf '%-16s %-7s %8s  %s\n' student result pixels "first differing command"
for folder in "$class"/*/; do
  student=$(basename "$folder")
  drawing=$folder$file
  if [ ! -f "$drawing" ]; then
    printf '%-16s %-7s %8s  %s\n' "$student" missing - "no $file"
    status=1
    continue
  fi
  report=$(scnplay --compare "$ref" "$drawing" 2>/dev/null)
  case $? in
    0) printf '%-16s %-7s %8s  %s\n' "$student" same 0 - ;;
    1)
      verdict=$(printf '%s\n' "$report" | grep '^differ' | head -n 1)
      case $verdict in
        "differ: sizes"*) pixels=size ;;
        *) pixels=$(printf '%s\n' "$verdict" | sed 's/^differ[^:]*: \([0-9]*\) of .*/\1/') ;;
      esac
      # The pair lines read "STUDENT_FILE:LINE: COMMAND: N pixels differ from REF:LINE: COMMAND".
      first=$(printf '%s\n' "$report" | grep -F "$drawing:" | grep ' differs\{0,1\} from ' | head -n 1 |
        sed 's/: [0-9]* pixels\{0,1\} differs\{0,1\} from /\n/' | sed "1s|^$drawing:||; 2s|^$ref:|ref |; 2s|^$ref\$|ref|" |
        paste -sd '|' - | sed 's/|/ | /')
      printf '%-16s %-7s %8s  %s\n' "$student" differ "$pixels" "${first:--}"
      [ $status -eq 2 ] || status=1 ;;
    *)
      printf '%-16s %-7s %8s  %s\n' "$student" error - "scnplay could not compare it"
      status=2 ;;
  esac
done
exit $status
