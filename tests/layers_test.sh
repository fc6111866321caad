#!/usr/bin/env bash
# No file includes a header of a layer above its own. The layers, lowest
# first, as docs/design.md lists them: a file of each folder includes headers
# of its own folder and of the folders before it only.
#
# Usage: layers_test.sh SOURCE_DIR
set -euo pipefail
cd "$1"
layers=(base picture render viewer disk system file_picture png render_command explorer platform
    win32)
status=0
for i in "${!layers[@]}"; do
    allowed=" ${layers[*]:0:i+1} "
    while IFS= read -r found; do
        file=${found%%:*}
        included=${found#*:#include \"}
        folder=${included%%/*}
        if [[ "$allowed" != *" $folder "* ]]; then
            echo "$file includes $folder/, a layer above ${layers[i]}/"
            status=1
        fi
    done < <(find "${layers[i]}" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.rc' \) \
        -exec grep -Ho '#include "[a-z_0-9]*/' {} + || true)
done
exit $status
