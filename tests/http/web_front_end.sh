#!/usr/bin/env bash
# The web front end of the simulator, asked over HTTP with curl as a person
# would: JSON that jq reads, the archive function twice, a request while the
# guide is open, and names that need escaping. Usage: web_front_end.sh BIN_DIR OUT_DIR
set -euo pipefail
bin=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$out"
fails=0 passes=0
pid=

check() {  # check NAME CONDITION-RESULT(0/1) DETAIL
  if [ "$2" -eq 0 ]; then passes=$((passes + 1)); else
    fails=$((fails + 1)); echo "FAIL: $1: $3" >&2; fi
}

stop_sim() {
  if [ -n "$pid" ]; then kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=; fi
}
trap stop_sim EXIT

# start_sim SCENARIO NAME: runs the simulator with the front end on a free
# port and waits (at most 30 s) for the scenario to have run.
start_sim() {
  local log=$out/$2.stdout
  "$bin/evlogue-sim" --scenario "$1" --out "$out/$2" --http 0 --stay >"$log" 2>"$out/$2.stderr" &
  pid=$!
  for _ in $(seq 300); do
    grep -q "answering web requests" "$log" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || { cat "$out/$2.stderr" >&2; echo "FAIL: the simulator ended" >&2; exit 1; }
    sleep 0.1
  done
  url=$(sed -n 's/^Web front end: //p' "$log")
  [ -n "$url" ] || { echo "FAIL: no URL printed" >&2; exit 1; }
}

# post FUNCTION BODY-FILE NAME: the reply in $out/NAME.json, the status in $status.
post() {
  status=$(curl -sS --max-time 20 -o "$out/$3.json" -w '%{http_code} %{content_type}' \
    --data-binary @"$2" "${url}$1")
}

body() { printf "$1" >"$out/$2.body"; echo "$out/$2.body"; }
valid() { iconv -f UTF-8 -t UTF-8 "$out/$1.json" >/dev/null 2>&1 && jq -e . "$out/$1.json" >/dev/null 2>&1; }
jqv() { jq -r "$1" "$out/$2.json"; }

start_sim "$here/web_front_end.scn" records

# All records of the recording, named as the receiver's own front end names it.
post getall "$(body 'dir=/DataFiles\nfile=Film.rec' all)" all
check "getall status" "$([ "$status" = "200 application/json" ]; echo $?)" "$status"
valid all; check "getall is valid JSON" $? "$(head -c 300 "$out/all.json")"
check "getall keys" "$([ "$(jqv '[.content, .error_code, .archived, .requested_file, .requested_dir, .requested_file_hex, .count, (.events|length)] | map(tostring) | join(" ")' all)" = "evlogue 0 0 Film.rec /DataFiles  3 3" ]; echo $?)" "$(jqv '.count' all)"
check "getall inode" "$([ "$(jqv '.requested_inode' all)" -gt 0 ]; echo $?)" "$(jqv '.requested_inode' all)"
check "event keys" "$([ "$(jqv '.events[0] | keys_unsorted | join(",")' all)" = "database_version,index,sequence,record_timestamp,recordedsec,lcn,chname,deleted,nextrecord,eventid,datastatus,runningstatus,starttime,endtime,timezone,duration,satindex,networkid,tsid,serviceid,servicetype,servicenum,lang,parental,parental_text,name,description,text,citid,genre,genre_text,sourceflag,icechannel,unknown15,blocks,startblock" ]; echo $?)" "$(jqv '.events[0] | keys_unsorted | join(",")' all)"
check "event indexes" "$([ "$(jqv '[.events[].index] | map(tostring) | join(",")' all)" = "0,1,2" ]; echo $?)" "$(jqv '[.events[].index]' all)"
check "name with quote, backslash, line feed" "$([ "$(jqv '.events[0].name' all)" = "$(printf 'Say "Hi" \\ now\nand \xc3\xa9t\xc3\xa9')" ]; echo $?)" "$(jqv '.events[0].name' all)"
check "timestamp" "$([[ "$(jqv '.timestamp' all)" =~ ^2026/12/12\ 20:52:00$ ]]; echo $?)" "$(jqv '.timestamp' all)"

# The PC tool reads the same recording's EVLG file into the same event
# objects, byte for byte once parsed.
evlgfile=$(ls "$out/records/disk/ProgramFiles/Settings/Evlogue/"*.EVLG | head -n 1)
"$bin/evlg" json --all "$evlgfile" >"$out/evlg.json"
check "evlg json holds the web reply's events" "$([ "$(jq -c .events "$out/evlg.json")" = "$(jq -c .events "$out/all.json")" ]; echo $?)" "$(diff <(jq .events "$out/evlg.json") <(jq .events "$out/all.json") | head -n 20)"

# Only the records not flagged deleted: the loader flagged the earlier of
# the two identical film records.
post getactive "$(body 'dir=/mnt/hd/DataFiles\nfile_hex=46696c6d2e726563\ninode=0' active)" active
check "getactive" "$([ "$(jqv '[.count, (.events|map(.index)|map(tostring)|join(",")), .requested_file, .requested_file_hex] | map(tostring) | join(" ")' active)" = "2 1,2  46696c6d2e726563" ]; echo $?)" "$(head -c 400 "$out/active.json")"

# A file name with a quote, a backslash and bytes that are not UTF-8: no
# records, and a reply that is still valid JSON.
printf 'dir=/DataFiles\nfile=Fi"l\\m\xff\xfe' >"$out/odd.body"
post getall "$out/odd.body" odd
valid odd; check "odd name is valid JSON" $? "$(head -c 300 "$out/odd.json")"
check "odd name reply" "$([ "$status" = "404 application/json" ] && [ "$(jqv '[.error_code, .requested_file] | map(tostring) | join(" ")' odd)" = "$(printf '2 Fi"l\\m\xc3\xbf\xc3\xbe')" ]; echo $?)" "$status $(jqv .requested_file odd)"

# The archive function twice: written, then already there.
post archive "$(body 'dir=/DataFiles\nfile=Film.rec' archive1)" archive1
check "archive first" "$([ "$status $(jqv '.content + " " + (.error_code|tostring)' archive1)" = "200 application/json evlogue_archive 0" ]; echo $?)" "$status $(cat "$out/archive1.json")"
post archive "$(body 'dir=/DataFiles\nfile=Film.rec' archive2)" archive2
check "archive second" "$([ "$status $(jqv '.error_code|tostring' archive2)" = "409 application/json 11" ]; echo $?)" "$status $(cat "$out/archive2.json")"
post getall "$(body 'dir=/DataFiles\nfile=Film.rec' archived)" archived
check "records from the archive" "$([ "$(jqv '[.archived, .count] | map(tostring) | join(" ")' archived)" = "1 3" ]; echo $?)" "$(head -c 300 "$out/archived.json")"

# Refusals: an unknown function, a missing directory.
post show "$(body 'dir=/DataFiles\nfile=Film.rec' unknown)" unknown
check "unknown function" "$([ "$status $(jqv '.error_code|tostring' unknown)" = "404 application/json 998" ]; echo $?)" "$status $(cat "$out/unknown.json")"
post getall "$(body 'file=Film.rec' nodir)" nodir
check "no directory" "$([ "$status $(jqv '.error_code|tostring' nodir)" = "400 application/json 999" ]; echo $?)" "$status $(cat "$out/nodir.json")"
stop_sim
check "the first run ended well" "$(grep -q 'Scenario web_front_end passed' "$out/records.stdout"; echo $?)" "$(tail -2 "$out/records.stdout")"
check "reply memory released" "$(grep -c 'Processing TMA1 request to free memory.' "$out/records/disk/ProgramFiles/Settings/Evlogue/Logs/Evlogue.log" | grep -qx 8; echo $?)" "release lines"

# The same receiver with the guide open on the played recording: refused.
{ cat "$here/web_front_end.scn"; printf 'play Film\nkey Info -> consumed\nexpect regions 1\n'; } >"$out/guide_open.scn"
start_sim "$out/guide_open.scn" guide
post getall "$(body 'dir=/DataFiles\nfile=Film.rec' busy)" busy
check "guide open" "$([ "$status $(jqv '.error_code|tostring' busy)" = "423 application/json 99" ]; echo $?)" "$status $(cat "$out/busy.json")"
stop_sim

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
