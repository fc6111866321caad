# shellcheck shell=bash
# The installed thumbnailer entry's command, for the tests that run it as the
# file managers do. Sourced; sets `exec_line`.
thumbnailer=/usr/share/thumbnailers/quorvel-picture-viewer.thumbnailer
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")

# The thumbnailer's command on the file `$1`, writing `$2`, at size `$3`
# (default 128), as a file manager makes it from the codes %s (the size), %i
# (the input file), %o (the output file) and %u (the input's URI); in `words`.
thumbnail_command() {
    local word
    words=()
    for word in $exec_line; do
        case "$word" in
            %s) words+=("${3:-128}") ;;
            %i) words+=("$1") ;;
            %u) words+=("file://$1") ;;
            %o) words+=("$2") ;;
            *) words+=("$word") ;;
        esac
    done
}
