# release_notes.awk: the newest section of CHANGELOG.md as the AppStream release's
# description, one <li> per "- " item (continuation lines joined), text XML-escaped and
# code marks dropped, indented to sit inside <release>.
function flush() {
    if (item != "") {
        gsub(/&/, "\\&amp;", item); gsub(/</, "\\&lt;", item); gsub(/>/, "\\&gt;", item)
        gsub(/`/, "", item)
        printf "          <li>%s</li>\n", item
    }
    item = ""
}
/^## [^ ]+ \([0-9]+-[0-9]+-[0-9]+\)$/ { if (seen++) exit; print "        <ul>"; next }
!seen { next }
/^- / { flush(); item = substr($0, 3); next }
/^  +[^ ]/ && item != "" { sub(/^ +/, ""); item = item " " $0; next }
END { if (seen) { flush(); print "        </ul>" } }
