#!/usr/bin/env bash
# Writes the soak scenario to standard output: DAYS simulated days (default 7,
# at most 24) of a receiver that never rests. Every half hour ("a cycle"):
#  - the EPG of the next half hour arrives for four services (programmes of
#    ten minutes), the EPG of an hour ago is removed, and twelve minutes in two
#    programmes are changed (one runs longer, the next starts later, renamed);
#  - the four recorder slots each start a recording of thirty minutes, right
#    after the previous one ended;
#  - recordings of three hours ago are deleted (slots 0-2) or moved into
#    "Archiv" (slot 3), those moved six hours ago are deleted;
#  - a recording of the previous cycle is played three times, and each time
#    the guide is opened and closed: browsed; with Green (remember, answered
#    Yes) or Yellow (prepare for archive, answered Yes); with the configuration
#    screen opened from it and left unsaved (every fourth cycle the
#    configuration screen is opened from the commander as well);
#  - the peer plug-in asks whether the played recording has records (code 12)
#    and has a recording prepared for archive (code 17), answered 14 and 18;
#    the web front end asks for the played recording's records ("getall") and
#    archives another recording ("archive"), answered with error code 0;
#  - a row of figures goes to soak.csv (sample).
# Housekeeping runs at its default interval (an hour) on its own. At the end
# the plug-in is stopped through the commander and must hold nothing.
#
# Usage: make_soak.sh [DAYS] > soak.scn
set -euo pipefail

days=${1:-7}
if ! [[ $days =~ ^[0-9]+$ ]] || ((days < 1 || days > 24)); then
  echo "usage: make_soak.sh [DAYS (1-24)]" >&2
  exit 2
fi

cycles=$((days * 48))
cycle_ticks=180000 # thirty minutes
used=0             # ticks of the current cycle spent by steps

# Steps that take the firmware's time are counted, so every cycle lasts
# exactly thirty minutes and the EPG stays in step with the recorders.
adv() { # SECONDS
  echo "advance $1s"
  used=$((used + $1 * 100))
}
key() { # NAME: press and release, a tick each
  echo "key $1"
  used=$((used + 2))
}
# The helpers below set a variable instead of printing (no subshell per call).
name() { printf -v rec 'K%04dS%d' "$1" "$2"; } # cycle, slot -> $rec
# Local time of minute M of cycle K -> $at; the week begins on Monday 2026-12-07.
stamp() {
  local minutes=$(($1 * 30 + $2))
  printf -v at '2026-12-%02dT%02d:%02d' $((7 + minutes / 1440)) $((minutes % 1440 / 60)) \
    $((minutes % 60))
}
epg_id() { id=$(($1 % 50 * 3 + $2 + 1)); } # cycle, programme 0-2 -> $id

cat <<'EOF'
# The soak, written by tests/reliability/make_soak.sh: see that script.
time 2026-12-07 00:00:00
put /mnt/hd/ProgramFiles/Settings/Evlogue/Evlogue.ini "LoggingLevel=1\r\n"
put /mnt/hd/DataFiles/Archiv/Liesmich.txt "Moved recordings."
satellite Astra 19.2E
channel tv "Eins" lcn=1 onid=1 tsid=1101 sid=28106
channel tv "Zwei" lcn=2 onid=1 tsid=1101 sid=28107
channel tv "Drei" lcn=3 onid=1 tsid=1102 sid=28108
channel tv "Vier" lcn=4 onid=1 tsid=1102 sid=28109
start
peer start
EOF

sids=(28106 28107 28108 28109)
tsids=(1101 1101 1102 1102)

for ((k = 0; k < cycles; k++)); do
  used=0
  echo "# cycle $k"
  echo "sample soak.csv"
  for s in 0 1 2 3; do
    if ((k >= 2)); then
      for j in 0 1 2; do
        epg_id $((k - 2)) $j
        echo "epg-remove 1 ${tsids[s]} ${sids[s]} $id"
      done
    fi
    for j in 0 1 2; do
      stamp $k $((j * 10))
      epg_id $k $j
      echo "epg 1 ${tsids[s]} ${sids[s]} start=$at duration=10m" \
        "id=$id genre=$((16 * (j + 1))) \"name=Sendung $k.$s.$j\"" \
        "\"desc=Folge $((k * 3 + j)) auf Kanal $s\""
    done
  done
  for s in 0 1 2 3; do
    name $k $s
    echo "record start $s tv $s $rec duration=30m bitrate=100kbit tuner=$s"
  done
  if ((k >= 6)); then
    for s in 0 1 2; do
      name $((k - 6)) $s
      echo "recording delete $rec"
    done
    name $((k - 6)) 3
    echo "recording rename $rec Archiv/$rec"
  fi
  if ((k >= 12)); then
    name $((k - 12)) 3
    echo "recording delete Archiv/$rec"
  fi

  adv 120
  if ((k >= 1)); then
    name $((k - 1)) $((k % 3))
    played=$rec
    # The guide, browsed; the peer asks about the played recording.
    echo "play $played"
    echo "seek 50%"
    key Info
    echo "expect regions 1"
    adv 2
    key Down
    key Down
    key Up
    key Exit
    echo "expect regions 0"
    echo "peer send 12"
    adv 1
    echo "stop"
    name $((k - 1)) 3
    echo "peer send 17 $rec"
    echo "peer expect 14 18" # records present; archived
    # The web front end: the played recording's records, and another
    # recording of the previous cycle archived.
    echo "web getall recording=$played"
    echo "web expect-code 0"
    name $((k - 1)) $(((k + 1) % 3))
    echo "web archive recording=$rec"
    echo "web expect-code 0"
    adv 300
    # The guide with a question box: remember the paused position, or
    # prepare the recording for archive.
    echo "play $played"
    echo "seek $((20 + k % 60))%"
    echo "pause"
    key Info
    echo "expect regions 1"
    adv 2
    if ((k % 2 == 0)); then
      key Green # the question, answered Yes
      key Ok
    else
      key Yellow # the question, answered Yes, and the message that it is done
      key Ok
      key Ok
    fi
    key Exit
    echo "expect regions 0"
    adv 1
    echo "stop"
  fi

  adv 300
  # Twelve minutes in: the second programme runs two minutes longer, the
  # third starts later and is renamed.
  for s in 0 1 2 3; do
    stamp $k 10
    epg_id $k 1
    echo "epg 1 ${tsids[s]} ${sids[s]} start=$at duration=12m id=$id" \
      "\"name=Sendung $k.$s.1 (verlaengert)\""
    stamp $k 22
    epg_id $k 2
    echo "epg 1 ${tsids[s]} ${sids[s]} start=$at duration=8m id=$id" \
      "\"name=Spaeter: Sendung $k.$s.2\""
  done

  if ((k >= 1)); then
    # The configuration screen from the guide, left without saving.
    echo "play $played"
    echo "seek 70%"
    key Info
    echo "expect regions 1"
    adv 2
    key Menu
    key Down
    key Right
    key Exit
    key Exit
    echo "expect regions 0"
    adv 1
    echo "stop"
    # Every fourth cycle the configuration screen from the commander too.
    if ((k % 4 == 0)); then
      echo "commander 2"
      echo "expect regions 1"
      key Down
      key Right
      key Exit
      echo "expect regions 0"
    fi
  fi
  echo "advance $((cycle_ticks - used))t"
done

cat <<'EOF'
sample soak.csv
expect resident
# Stopped through the commander: everything taken is given back.
commander 1
expect exited
expect memory blocks=0 bytes=0 files=0
sample soak.csv
EOF
