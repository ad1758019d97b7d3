#!/usr/bin/env bash
# `run --report` over a folder with a scenario that takes a picture, one that fails and one that
# cannot be played: the pages are well-formed HTML that headless Chromium renders, with the title,
# the failed step marked and every picture loaded from beside the page; the index starts with the
# count and the time, lists the failures first, and its link from a failure lands on the statement
# that stopped it.
# Then the report of every scenario of the suite: each picture shown where its `shot` line is, and
# loaded.
#   ReportInBrowser.sh SANDBOX MODULE DATA FIXTURES_DIR SCENARIOS_DIR WORK_DIR
set -uo pipefail
sandbox=$1 module=$2 data=$3 fixtures=$4 scenarios=$5 work=$6
if ! command -v chromium > /dev/null; then
    echo "FAIL: chromium is not installed; scripts/setup installs it"
    exit 1
fi
rm -rf "$work"
mkdir -p "$work"
report=$work/report
status=0

fail() {
    echo "FAIL: $*"
    status=1
}

"$sandbox" run "$fixtures" --module "$module" --data "$data" --shots "$work/shots" --report "$report" \
    > "$work/summary" 2> "$work/errors"
code=$?
[ "$code" -eq 2 ] || fail "run --report: exit $code, not 2: $(cat "$work/summary" "$work/errors")"
pages=(index.html 001-a-team-picture.html 002-b-fails.html 003-c-unknown-word.html)
for page in "${pages[@]}"; do
    [ -s "$report/$page" ] || { fail "no page $page"; continue; }
done

# Well-formed: every element closed in order, nothing left open, no script.
python3 - "$report" "${pages[@]}" <<'PY' || status=1
import html.parser, sys
VOID = {"meta", "img", "br", "link", "hr", "input"}
class Nesting(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.open, self.errors = [], []
    def handle_starttag(self, tag, attrs):
        if tag == "script":
            self.errors.append("a script")
        if tag not in VOID:
            self.open.append(tag)
    def handle_endtag(self, tag):
        if not self.open or self.open[-1] != tag:
            self.errors.append("</%s> closes %s" % (tag, self.open[-1:] or "nothing"))
        else:
            self.open.pop()
failed = False
for page in sys.argv[2:]:
    parser = Nesting()
    parser.feed(open(sys.argv[1] + "/" + page, encoding="utf-8").read())
    parser.close()
    problems = parser.errors + (["<%s> never closed" % parser.open[-1]] if parser.open else [])
    for problem in problems:
        print("FAIL: %s: %s" % (page, problem))
        failed = True
sys.exit(1 if failed else 0)
PY

chrome=(chromium --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile")

# A screenshot that is not blank: the decoded picture has many different rows.
for page in "${pages[@]}"; do
    png=$work/${page%.html}.png
    timeout 120 "${chrome[@]}" --screenshot="$png" --window-size=1200,1600 "file://$report/$page" \
        > "$work/chromium.log" 2>&1
    [ -s "$png" ] || { fail "$page: no screenshot: $(tail -3 "$work/chromium.log")"; continue; }
    python3 - "$png" <<'PY' || fail "$page: the screenshot is blank"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, idat, width, height = 8, b"", 0, 0
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        channels = {2: 3, 6: 4}[colour]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + length
raw = zlib.decompress(idat)
stride = width * channels + 1
rows = {raw[i * stride:(i + 1) * stride] for i in range(height)}
sys.exit(0 if len(rows) > 50 else 1)
PY
done

# The DOM as rendered, with the pictures' natural widths written into it by a probe: a copy of the
# page beside it with a script at its end, so that the report itself stays without one. The probe
# also writes the page's first element, the index's rows (each cell's text, and the links in it
# after "->") and the element a fragment of the address (dom PAGE FRAGMENT) brings into view.
dom() {
    local page=$1 fragment=${2:-} probe=$report/probe-$1
    cp "$report/$page" "$probe"
    cat >> "$probe" <<'HTML'
<script>
window.addEventListener("load", function () {
  var p = document.createElement("p");
  p.id = "probe";
  p.textContent = Array.prototype.map.call(document.images, function (i) { return i.naturalWidth; }).join(",");
  var first = document.body.firstElementChild.textContent;
  var rows = Array.prototype.slice.call(document.querySelectorAll("tr"), 1).map(function (row) {
    return Array.prototype.map.call(row.cells, function (cell) {
      return cell.textContent + Array.prototype.map.call(cell.querySelectorAll("a"), function (a) {
        return " ->" + a.getAttribute("href");
      }).join("");
    }).join(" | ");
  });
  var target = document.querySelector(":target");
  var shown = target ? [target.className, target.tagName === "PRE" ? target.textContent :
    target.querySelector(".where").textContent + " " + target.querySelector(".source").textContent].join(" | ") : "none";
  [["first", first], ["rows", rows.join("\n")], ["target", shown]].forEach(function (pair) {
    var pre = document.createElement("pre");
    pre.id = pair[0];
    pre.textContent = pair[1];
    document.body.appendChild(pre);
  });
  document.body.appendChild(p);
});
</script>
HTML
    timeout 120 "${chrome[@]}" --run-all-compositor-stages-before-draw --virtual-time-budget=5000 --dump-dom \
        "file://$probe$fragment" 2> "$work/chromium.log"
    rm -f "$probe"
}

# probed NAME DOM: what the probe wrote as NAME.
probed() {
    python3 -c 'import html, re, sys; m = re.search("<pre id=\"%s\">(.*?)</pre>" % sys.argv[1], sys.stdin.read(), re.S); print(html.unescape(m.group(1)) if m else "(no probe)")' "$1" <<< "$2"
}

index=$(dom index.html)
grep -q '<title>Scenarios</title>' <<< "$index" || fail "index: no title"
grep -q '<a href="002-b-fails.html">[^<]*b-fails.scn</a>' <<< "$index" || fail "index: no link to the failed page"
summary=$(probed first "$index")
[[ "$summary" =~ ^"3 scenarios: 1 passed, 1 failed, 1 could not be played, in "[0-9]+\.[0-9]{2}" s"$ ]] ||
    fail "index: it starts with '$summary', not the count and the time"
# The fixtures' folder is said once; the rows name the files in it, failures first.
said=$(sed -n '/<body>/,$p' <<< "$index" | grep -o "$fixtures/" | wc -l)
[ "$said" -eq 1 ] || fail "index: the folder is said $said times, not once"
rows=$(probed rows "$index")
want="failed | b-fails.scn ->002-b-fails.html | line 4: expectation not met: expect result 501 ->002-b-fails.html#stop
could not be played | c-unknown-word.scn ->003-c-unknown-word.html | line 3: unknown statement 'teleport'* ->003-c-unknown-word.html#stop
passed | a-team-picture.scn ->001-a-team-picture.html | "
[ "$(wc -l <<< "$rows")" -eq 3 ] || fail "index: rows are"$'\n'"$rows"
paste -d '\n' <(printf '%s\n' "$want") <(printf '%s\n' "$rows") | while IFS= read -r pattern && IFS= read -r row; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ "$row" == $pattern ]] || { echo "FAIL: index: row '$row' is not '$pattern'"; exit 1; }
done || status=1
# Each failure's link lands on the statement that stopped it, or on the stop itself when no
# statement played.
landed=$(probed target "$(dom 002-b-fails.html '#stop')")
[ "$landed" = "statement stopped | 4 expect result 501" ] || fail "002-b-fails.html#stop brings '$landed' into view"
landed=$(probed target "$(dom 003-c-unknown-word.html '#stop')")
[[ "$landed" == "reason | line 3: unknown statement 'teleport'"* ]] ||
    fail "003-c-unknown-word.html#stop brings '$landed' into view"

picture=$(dom 001-a-team-picture.html)
grep -q "<title>[^<]*a-team-picture.scn</title>" <<< "$picture" || fail "picture page: no title"
grep -q '<div class="line chat">line "你创建了队伍！"</div>' <<< "$picture" ||
    fail "picture page: the chat line is not shown in Chinese"
grep -q '<span class="result passed">passed</span>' <<< "$picture" || fail "picture page: not shown as passed"
mapfile -t sources < <(grep -o '<img src="[^"]*"' <<< "$picture" | sed 's/<img src="//; s/"$//')
[ "${#sources[@]}" -eq 1 ] || fail "picture page: ${#sources[@]} pictures, not 1"
for source in "${sources[@]}"; do
    case $source in /* | *..* | *:*) fail "picture page: $source is not beside the page" ;; esac
    [ -s "$report/$source" ] || fail "picture page: no file $source beside the page"
done
grep -q '<p id="probe">800</p>' <<< "$picture" ||
    fail "picture page: the picture did not load: $(grep -o '<p id="probe">[^<]*' <<< "$picture")"

failed=$(dom 002-b-fails.html)
grep -q "<title>[^<]*b-fails.scn</title>" <<< "$failed" || fail "failed page: no title"
marked=$(grep -c 'class="statement stopped"' <<< "$failed")
[ "$marked" -eq 1 ] || fail "failed page: $marked statements marked, not 1"
grep -A1 'class="statement stopped"' <<< "$failed" | grep -q '<span class="where">4</span><span class="source">expect result 501</span><span class="mark">failed</span>' ||
    fail "failed page: the expectation at line 4 is not the one marked"
grep -q '<span class="where">3</span><span class="source">call GetTeamId</span><span class="against">' <<< "$failed" ||
    fail "failed page: the step at line 3 is not shown as the one the expectation was matched against"
said=$(sed -n '/<body>/,$p' <<< "$failed" | grep -o "$fixtures/b-fails.scn" | wc -l)
[ "$said" -eq 1 ] || fail "failed page: the file is said $said times, not once"
[ "$(probed first "$failed")" = "all scenarios" ] || fail "failed page: does not start with the link to the index"
grep -q '<p class="first"><a href="#stop">line 4: expectation not met: expect result 501</a></p>' <<< "$failed" ||
    fail "failed page: no link to its stop after the title"
grep -q '^  1: result 0' <<< "$failed" || fail "failed page: the lines the expectation was matched against are not shown"

# A report folder that cannot be made stops the run before anything plays.
output=$("$sandbox" run "$fixtures" --module "$module" --data "$data" --report /dev/null/report 2>&1)
code=$?
[ "$code" -eq 2 ] && [ "$output" = "tavrel-sandbox run: --report /dev/null/report: Not a directory; see --help" ] ||
    fail "run --report /dev/null/report: exit $code: $output"

suite=$work/suite
"$sandbox" run "$scenarios" --module "$module" --data "$data" --shots "$work/suite-shots" --report "$suite" \
    > "$work/suite-summary" 2>&1 || fail "run $scenarios --report: $(tail -3 "$work/suite-summary")"
report=$suite
shown=0
for path in "$suite"/*.html; do
    page=$(basename "$path")
    shots=$(grep -c '<div class="line shot">' "$path")
    [ "$shots" -gt 0 ] || continue
    rendered=$(dom "$page")
    widths=$(grep -o '<p id="probe">[^<]*' <<< "$rendered" | sed 's/<p id="probe">//')
    want=$(printf '800,%.0s' $(seq "$shots"))
    [ "$widths" = "${want%,}" ] || fail "$page: $shots pictures taken, widths as loaded: '$widths'"
    shown=$((shown + shots))
done
[ "$shown" -gt 0 ] || fail "the suite's report shows no picture"

[ "$status" -eq 0 ] && echo "report rendered: ${pages[*]}"
exit "$status"
