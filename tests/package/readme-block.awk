# Prints the commands of the README's fenced block marked
# <!-- test: NAME --> on the line before it, as a user types them (without
# the list's indentation):
#   awk -v name=NAME -f readme-block.awk README.md
index($0, "<!-- test: " name " -->") { found = 1; next }
found == 1 && /^ *```/ { found = 2; match($0, /^ */); indent = RLENGTH; next }
found == 2 && /^ *```/ { exit }
found == 2 { print substr($0, indent + 1) }
