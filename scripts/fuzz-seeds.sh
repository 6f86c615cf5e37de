#!/usr/bin/env bash
# Writes the hand-made fuzz seeds that are easier to state as commands than
# to keep as bytes: small inputs for the targets with few seeds. Run from
# anywhere; it writes only the files named here, under fuzz/corpus/.
set -euo pipefail
cd "$(dirname "$0")/../fuzz/corpus"

# Web request bodies whose names climb out of their folder (the handler
# refuses them); the leading bytes are the target's choices, as in "hex".
printf '\x00\x01\x02\x00dir=/DataFiles/../DataFiles\nfile=../Film.rec\nfile_hex=2E2E2F46696C6D2E726563\ninode=4294967295\n' \
  >fuzz_web_request/climbs
printf '\x00\x01\x02\x00dir=/DataFiles\nfile=%s\n' "$(printf 'x%.0s' $(seq 1 600))" \
  >fuzz_web_request/long_line

# A request block (code 17) whose file name climbs, laid out as "archive".
printf '\x00\x11REEP\x05\x00\x00\x00../DataFiles/Film.rec.inf' >fuzz_ip_request/climbs

# Word wrapping: a word wider than any line, UTF-8 and DVB line breaks.
printf '\x90\x01\x00\x00\x02Donaudampfschifffahrtsgesellschaftskapit\xc3\xa4nsm\xc3\xbctze und mehr \xe2\x82\xac' \
  >fuzz_wordwrap/long_word_utf8
printf '\x40\x00\x00\x00\x01Zeile eins\x8aZeile zwei\r\n\tdrei\x86betont\x87 \xff\xfe Ende' \
  >fuzz_wordwrap/breaks

# EVLG areas from the two-record seed: the first record alone, the same with
# version 3, and cut inside the second record.
evlg=fuzz_evlg_check/two_records.evlg
head -c 8892 "$evlg" >fuzz_evlg_check/one_record.evlg
{ head -c 4 "$evlg"; printf '\x03\x00'; tail -c +7 "$evlg" | head -c 8886; } >fuzz_evlg_check/version3.evlg
head -c 9000 "$evlg" >fuzz_evlg_check/part_record.evlg

# Compression round trips: one byte repeated (long matches), and every byte value.
head -c 3000 /dev/zero | tr '\0' 'A' >fuzz_tfd_roundtrip/one_byte_repeated
for i in $(seq 0 255); do printf "\\x$(printf %02x "$i")"; done >fuzz_tfd_roundtrip/every_byte

# Damaged files from the single seeds: cut short, and with a byte changed.
head -c 40 fuzz_tfd_decode/arrow_container >fuzz_tfd_decode/cut_container
{ head -c 20 fuzz_tfd_decode/arrow_container; printf '\xff'; tail -c +22 fuzz_tfd_decode/arrow_container; } \
  >fuzz_tfd_decode/changed_byte
head -c 100 fuzz_firmware_dat/two_models.dat >fuzz_firmware_dat/cut_file
head -c 20 fuzz_ufnt/two_glyphs.ufnt >fuzz_ufnt/cut_font
{ head -c 4 fuzz_ufnt/two_glyphs.ufnt; printf '\xff\xff'; tail -c +7 fuzz_ufnt/two_glyphs.ufnt; } \
  >fuzz_ufnt/huge_count
