// The recording monitor: its slot tables at start-up, the change test with its
// chain of forced records, and whole recordings on the simulated receiver.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "capture/event_record.h"
#include "capture/recording_monitor.h"
#include "config/settings.h"
#include "core/cron.h"
#include "core/globals.h"
#include "platform/tap_api.h"
#include "sim/disk.h"
#include "tests/capture/capture_fixture.h"

namespace {

class RecordingMonitorTest : public CaptureTest {};

// --- Start-up ---------------------------------------------------------------

TEST_F(RecordingMonitorTest, StartUpMarksEverySlotIdleAndRegistersBothScans) {
  putSettings("ScanningFrequency=0\r\nHousekeepingFrequency=1\r\n");
  // Whatever an earlier life left in the tables.
  savedInode[7] = 99;
  // Every table gets a leftover value from an earlier life, and slot 7 is the last one checked, so
  // start-up must clear each whole table and not only its first entries.
  savedEventCount[0] = 3;
  slotNextForced[3] = 5;
  savedEvent[5].starttime = 1;
  savedRecs[2].recType = 1;
  // The start tick is 500, so the scan registered 10 ticks later is due at 510 and housekeeping,
  // 30000 ticks later, at 30500.
  receiver().tick = 500;
  ASSERT_TRUE(startPlugin());

  // memcmp compares every byte of the struct, so each slot's saved event must match these
  // value-initialised bytes exactly, not only in the fields the monitor reads.
  static const EPGInfo zeroEvent{};
  for (int slot = 0; slot < kMaxRecSlots; slot++) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(savedRecs[slot].recType, kSlotIdle);
    // Only recType is set, so every other byte of an idle slot's TYPE_RecInfo must also be zero
    // after start-up.
    TYPE_RecInfo idle{};
    idle.recType = kSlotIdle;
    EXPECT_EQ(std::memcmp(&savedRecs[slot], &idle, sizeof idle), 0);
    EXPECT_EQ(std::memcmp(&savedEvent[slot], &zeroEvent, sizeof zeroEvent), 0);
    EXPECT_EQ(savedEventCount[slot], 0);
    EXPECT_EQ(savedInode[slot], 0);
    EXPECT_EQ(slotNextForced[slot], 0u);
  }

  // Registered after the settings are loaded: their intervals, 10 and 30000
  // ticks after the start.
  sdword frequency = 0;
  dword next = 0;
  // cronGetEvent returns 1 for a registered handle and fills in its interval and next due tick.
  // The settings above give a 1000-tick scan for ScanningFrequency=0 and 180000 ticks for
  // HousekeepingFrequency=1.
  ASSERT_EQ(cronGetEvent(gCronRec, &frequency, &next), 1);
  EXPECT_EQ(frequency, 1000);
  EXPECT_EQ(next, 510u);
  ASSERT_EQ(cronGetEvent(gCronHouse, &frequency, &next), 1);
  EXPECT_EQ(frequency, 180000);
  EXPECT_EQ(next, 30500u);
}

// --- The change test --------------------------------------------------------

EPGInfo savedFilm() {
  // savedFilm is the reference event that every change and forced-record case starts from.
  EPGInfo e{};
  e.eventid = 0x1234;
  e.starttime = 0xEC4A1400;
  e.endtime = 0xEC4A151E;
  e.duration = 30;
  e.genre = 0x10;
  std::strcpy(e.name, "Film");
  std::strcpy(e.description, "Spielfilm");
  // The text holds two NUL-separated segments in 19 bytes: "Teil eins" (0..8), a NUL at 9, and
  // "Teil zwei" from byte 10. A change at byte 12 therefore lies past the first NUL.
  std::memcpy(e.text, "Teil eins\0Teil zwei", 19);
  e.textlength = 19;
  return e;
}

// ChangeCase pairs a test name with an edit applied to a copy of savedFilm and the result
// EPG_hasEventChanged must give for that edit.
struct ChangeCase {
  const char* name;
  void (*change)(EPGInfo* current);
  int reason;
};

class EventChangeTest : public RecordingMonitorTest,
                        public ::testing::WithParamInterface<ChangeCase> {};

// Slot 0 is passed. The copy differs from the saved event only by the case's edit, so the return
// value shows which comparison fires first.
TEST_P(EventChangeTest, GivesTheFirstReasonInOrder) {
  const EPGInfo saved = savedFilm();
  EPGInfo current = saved;
  GetParam().change(&current);
  EXPECT_EQ(EPG_hasEventChanged(&current, &saved, 0), GetParam().reason);
}

// The return codes are 0 for unchanged, then -1 start, -2 end, -3 duration, -4 name, -5
// description and -6 text. When two fields differ, the earlier code in this order wins. Changing
// text[8191] while textlength is 19 still gives -6, so text is compared over the whole buffer and
// not only textlength bytes.
INSTANTIATE_TEST_SUITE_P(
    Reasons, EventChangeTest,
    ::testing::Values(ChangeCase{"nothing", [](EPGInfo*) {}, 0},
                      ChangeCase{"start", [](EPGInfo* e) { e->starttime++; }, -1},
                      ChangeCase{"end", [](EPGInfo* e) { e->endtime++; }, -2},
                      ChangeCase{"duration", [](EPGInfo* e) { e->duration++; }, -3},
                      ChangeCase{"name_last_byte", [](EPGInfo* e) { e->name[255] = 'x'; }, -4},
                      ChangeCase{"description_last_byte",
                                 [](EPGInfo* e) { e->description[255] = 'x'; }, -5},
                      ChangeCase{"text_second_segment", [](EPGInfo* e) { e->text[12] = 'X'; }, -6},
                      ChangeCase{"text_last_byte", [](EPGInfo* e) { e->text[8191] = 'x'; }, -6},
                      ChangeCase{"start_before_name",
                                 [](EPGInfo* e) {
                                   // The start and the name both change, and start is checked
                                   // first, so the result is -1 and not -4.
                                   e->starttime++;
                                   e->name[0] = 'X';
                                 },
                                 -1},
                      ChangeCase{"end_before_text",
                                 [](EPGInfo* e) {
                                   // The end is checked before the text, so the result is -2.
                                   e->endtime++;
                                   e->text[0] = 'X';
                                 },
                                 -2},
                      ChangeCase{"fields_not_compared",
                                 [](EPGInfo* e) {
                                   // None of eventid, genre, parental or textlength is compared,
                                   // so changing all four still returns 0.
                                   e->eventid++;
                                   e->genre = 0x20;
                                   e->parental = 16;
                                   e->textlength = 7;
                                 },
                                 0},
                      ChangeCase{"no_start_time",
                                 [](EPGInfo* e) {
                                   // A start time of 0 counts as no event, so even a different
                                   // name is not reported as a change.
                                   e->starttime = 0;
                                   std::strcpy(e->name, "Other");
                                 },
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Forced records ---------------------------------------------------------

struct ForcedCase {
  const char* name;
  dword tick;     // now
  int remaining;  // minutes from now to the event's end
  int duration;   // the event's minutes
  dword nextDue;  // the next forced tick scheduled, 0 none
};

class ForcedWriteTest : public RecordingMonitorTest,
                        public ::testing::WithParamInterface<ForcedCase> {};

// The same event is passed as current and saved, so only the forced-record path can return -7.
// slotNextForced[2] lies 5 ticks in the past, so that record is due now.
TEST_P(ForcedWriteTest, ForcesTheRecordAndSchedulesTheNext) {
  const ForcedCase& c = GetParam();
  receiver().tick = c.tick;
  sim::setLocalTime(startMinutes() * 60);  // 20:00 at this tick
  EPGInfo event = savedFilm();
  // The event ends `remaining` minutes from now and began `duration` minutes before that. For
  // three_left it began 87 minutes ago and ends 3 minutes ahead.
  event.starttime = localTime(c.remaining - c.duration);
  event.endtime = localTime(c.remaining);
  event.duration = static_cast<word>(c.duration);
  slotNextForced[2] = c.tick - 5;
  EXPECT_EQ(EPG_hasEventChanged(&event, &event, 2), -7);
  EXPECT_EQ(slotNextForced[2], c.nextDue);
  // The record is forced once: the same event straight after is unchanged.
  EXPECT_EQ(EPG_hasEventChanged(&event, &event, 2), 0);
}

// A minute is 6000 ticks. With 3 to 19 minutes left, the next record comes 2 minutes (12000 ticks)
// before the end: three_left gives 1000 + 18000 − 12000 = 7000. Otherwise it comes 120000 ticks
// (20 minutes) later, but only for events of 31 minutes or more; shorter ones get 0. For
// tick_wraps, 0xFFFFFFF0 + 48000 wraps in a dword to 47984.
INSTANTIATE_TEST_SUITE_P(
    Chain, ForcedWriteTest,
    ::testing::Values(
        // 3 to 19 minutes left: two minutes before the event ends.
        ForcedCase{"three_left", 1000, 3, 90, 1000 + 3 * 6000 - 12000},
        ForcedCase{"nineteen_left", 1000, 19, 30, 1000 + 19 * 6000 - 12000},
        // Otherwise 20 minutes later, but only for an event of 31 minutes or more.
        ForcedCase{"twenty_left_long", 1000, 20, 31, 1000 + 120000},
        ForcedCase{"twenty_left_short", 1000, 20, 30, 0},
        ForcedCase{"two_left_long", 1000, 2, 90, 1000 + 120000},
        ForcedCase{"two_left_short", 1000, 2, 30, 0},
        ForcedCase{"already_ended_long", 1000, -5, 60, 1000 + 120000},
        // The tick counter wraps; the due test still holds.
        ForcedCase{"tick_wraps", 0xFFFFFFF0u, 10, 90, 0xFFFFFFF0u + 10 * 6000 - 12000}),
    [](const auto& info) { return std::string(info.param.name); });

// The record is due only when the tick reaches slotNextForced. An empty current event forces
// nothing and leaves the schedule untouched, so the record fires on the next real event.
TEST_F(RecordingMonitorTest, ForcedRecordWaitsForItsTickAndForAnEvent) {
  receiver().tick = 5000;
  EPGInfo event = savedFilm();
  slotNextForced[1] = 5001;
  EXPECT_EQ(EPG_hasEventChanged(&event, &event, 1), 0) << "one tick early";
  EXPECT_EQ(slotNextForced[1], 5001u);
  receiver().tick = 5001;
  // All fields are zero here, including starttime, which marks "no event" as in the no_start_time
  // case.
  EPGInfo none{};
  EXPECT_EQ(EPG_hasEventChanged(&none, &event, 1), 0) << "no event: nothing is forced";
  EXPECT_EQ(slotNextForced[1], 5001u) << "the forced record still waits";
  EXPECT_EQ(EPG_hasEventChanged(&event, &event, 1), -7);
}

// --- Whole recordings -------------------------------------------------------

TEST_F(RecordingMonitorTest, RecordsTheStartAForcedRecordAndEachNewEvent) {
  // Two events follow each other on the recorded channel. The film is recorded from the second
  // scan on, so three records are expected: the start, one forced record and the switch to the
  // news.
  addEvent(event(0, 30, "Kurzfilm"));
  addEvent(event(30, 15, "Nachrichten"));
  ASSERT_TRUE(startPlugin());
  advanceTo(1);
  const std::string film = record(0, 0, "Film");
  const std::uint64_t recordingStart = receiver().tick;
  advanceTo(31);

  const int inode = infInode(film);
  ASSERT_NE(inode, 0);
  const auto recs = records(inode);
  ASSERT_EQ(recs.size(), 3u);
  const char* names[] = {"Kurzfilm", "Kurzfilm", "Nachrichten"};
  // Scans run 10 ticks after the start and every minute: the start is seen at
  // 20:02, the forced record follows two minutes later, the news at 20:30.
  const std::uint64_t scanTicks[] = {2 * 6000 + 10, 4 * 6000 + 10, 30 * 6000 + 10};
  for (std::size_t i = 0; i < recs.size(); i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(recs[i].sequence, i + 1);
    EXPECT_STREQ(recs[i].name, names[i]);
    // Ticks since the recording began give recordedsec at 100 ticks per second. blocks is the
    // simulated recorder's byte count for the same ticks, divided by its block size.
    const std::uint64_t recorded = scanTicks[i] - recordingStart;
    EXPECT_EQ(recs[i].recordedsec, recorded / 100);
    EXPECT_EQ(recs[i].blocks, sim::recordedBytes(8000, recorded) / sim::recordingBlockBytes());
  }
  // The .inf in DataFiles and the plug-in's .INF link share one inode, so the link count is 2
  // while the recording exists.
  EXPECT_EQ(linkCount(pluginFile(inode, ".INF")), 2u);
  // This test does not turn AutoArchive on, and no archive flag is made.
  EXPECT_FALSE(exists(pluginFile(inode, ".ARCH")));
}

// Slots 0 and 1 record different services while a time-shift buffer runs; it is started with the
// same 2 as the slot checked idle at the end. Each recording must get its own file and its own
// sequence numbers.
TEST_F(RecordingMonitorTest, FollowsEachSlotOnItsOwnAndNeverTheTimeshiftBuffer) {
  addEvent(event(-10, 60, "Eins am Abend"));
  addEvent(event(-10, 60, "Zwei am Abend", kSid2));
  ASSERT_TRUE(startPlugin());
  std::string error;
  ASSERT_TRUE(sim::startTimeshift(2, 0, 0, 1, 8000, &error)) << error;
  const std::string one = record(0, 0, "Eins");
  const std::string two = record(1, 1, "Zwei");
  advanceTo(10);

  // By minute 10 each recording has two records numbered from 1. Records from slot 1's service
  // carry servicenum 1.
  const auto first = recordsOf(one), second = recordsOf(two);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  for (std::size_t i = 0; i < 2; i++) {
    EXPECT_EQ(first[i].sequence, i + 1);
    EXPECT_EQ(second[i].sequence, i + 1);
    EXPECT_STREQ(first[i].name, "Eins am Abend");
    EXPECT_STREQ(second[i].name, "Zwei am Abend");
    EXPECT_EQ(second[i].servicenum, 1u);
  }
  // The count covers every .EVLG in the plug-in folder. Exactly two, one per real recording, shows
  // the time-shift buffer got none.
  int evlgFiles = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(sim::hostPath("/mnt/hd/ProgramFiles/Settings/Evlogue")))
    evlgFiles += entry.path().extension() == ".EVLG";
  EXPECT_EQ(evlgFiles, 2) << "the time-shift buffer has no records";
  EXPECT_EQ(savedRecs[2].recType, kSlotIdle);
}

// AutoArchive=1 makes a flag file when a recording is first seen. The test deletes that flag, then
// restarts the plug-in mid-recording to check that the second life neither relinks nor flags
// again.
TEST_F(RecordingMonitorTest, RestartDuringARecordingKeepsTheLinkAndMakesNoNewFlag) {
  putSettings("AutoArchive=1\r\nLoggingLevel=2\r\n");
  addEvent(event(-10, 90, "Film"));
  ASSERT_TRUE(startPlugin());
  const std::string film = record(0, 0, "Film");
  advanceTo(1);
  const int inode = infInode(film);
  ASSERT_EQ(recordsOf(film).size(), 1u);
  ASSERT_TRUE(exists(pluginFile(inode, ".ARCH")));
  // The archive preparation has taken the flag away.
  ASSERT_EQ(sys().unlink(pluginFile(inode, ".ARCH").c_str()), 0);

  // The plug-in is loaded anew while the recording goes on.
  resetPlugin();
  ASSERT_TRUE(startPlugin());
  advanceTo(3);

  const auto recs = recordsOf(film);
  ASSERT_EQ(recs.size(), 2u);
  // Sequence numbers live in the plug-in's memory, so after resetPlugin the next record of the
  // same file starts again at 1.
  EXPECT_EQ(recs[1].sequence, 1u) << "a new life counts the recording's records afresh";
  EXPECT_STREQ(recs[1].name, "Film");
  EXPECT_EQ(linkCount(pluginFile(inode, ".INF")), 2u);
  EXPECT_FALSE(exists(pluginFile(inode, ".ARCH")));
  // The .INF link from the first life still exists, so the second life logs making a link only
  // once in all. It still logs the recording as new, hence two "New recording" lines.
  EXPECT_EQ(logCount("Hard link from"), 1);
  EXPECT_EQ(logCount("Creating auto-archive flag file"), 1);
  EXPECT_EQ(logCount("New recording 'Film' started in slot 0."), 2);
}

// Stopping and starting a new recording in the same slot between two scans looks to the monitor
// like another recording, not a stop. The first recording's file must be closed without a stop
// message and get nothing more.
TEST_F(RecordingMonitorTest, AnotherRecordingInTheSlotClosesTheFirstOnce) {
  putSettings("LoggingLevel=2\r\n");
  addEvent(event(-10, 90, "Film"));
  ASSERT_TRUE(startPlugin());
  const std::string first = record(0, 0, "Erste");
  advanceTo(1);
  ASSERT_EQ(recordsOf(first).size(), 1u);

  // Between two scans the slot stops and records the second channel, which
  // has no EPG yet.
  stop(0);
  const std::string second = record(0, 1, "Zweite");
  advanceTo(5);
  // Not a stop: the slot never stopped recording between two scans.
  EXPECT_EQ(logCount("stopped after"), 0);
  // The second channel has no EPG yet, so the slot stays idle and no .EVLG exists for the new
  // recording.
  EXPECT_EQ(savedRecs[0].recType, kSlotIdle);
  EXPECT_FALSE(exists(pluginFile(infInode(second), ".EVLG")));

  // Once the second channel has an event, the next scan starts the second recording in its own
  // file with sequence 1, and the first file stays at one record.
  addEvent(event(-10, 90, "Zweiter Film", kSid2));
  advanceTo(6);
  const auto recs = recordsOf(second);
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].sequence, 1u);
  EXPECT_STREQ(recs[0].name, "Zweiter Film");
  EXPECT_EQ(recordsOf(first).size(), 1u);

  stop(0);
  advanceTo(7);
  EXPECT_EQ(logCount("Recording 'Zweiter Film' in slot 0 stopped after 1 events."), 1);
  EXPECT_EQ(logCount("stopped after"), 1) << "only the stop is a stop";
}

// The new recording's .inf is renamed away, so its inode cannot be read. The slot must then follow
// nothing, rather than go on writing into the first recording's file.
TEST_F(RecordingMonitorTest, AnotherRecordingWithAnUnreadableInfIsNotWrittenToTheFirst) {
  putSettings("LoggingLevel=2\r\n");
  addEvent(event(-10, 90, "Film"));
  addEvent(event(-10, 90, "Zweiter Film", kSid2));
  ASSERT_TRUE(startPlugin());
  const std::string first = record(0, 0, "Erste");
  advanceTo(1);
  const int firstInode = infInode(first);
  ASSERT_EQ(records(firstInode).size(), 1u);

  // Between two scans the slot stops and records the second channel, whose
  // .inf cannot be read for a while.
  stop(0);
  const std::string second = record(0, 1, "Zweite");
  const std::string inf = "/mnt/hd/DataFiles/" + second + ".inf";
  ASSERT_EQ(sys().rename(inf.c_str(), (inf + ".away").c_str()), 0);
  advanceTo(5);
  const auto firstRecords = records(firstInode);
  ASSERT_EQ(firstRecords.size(), 1u) << "nothing of the second recording in the first's file";
  EXPECT_STREQ(firstRecords[0].chname, "Eins");
  // Without an inode the slot is left idle, and only the first recording was ever logged as new.
  EXPECT_EQ(savedRecs[0].recType, kSlotIdle) << "no inode, nothing to follow";
  EXPECT_EQ(logCount("New recording"), 1);

  // Once the inode can be read the second recording starts with its own file.
  ASSERT_EQ(sys().rename((inf + ".away").c_str(), inf.c_str()), 0);
  advanceTo(6);
  const auto secondRecords = recordsOf(second);
  ASSERT_EQ(secondRecords.size(), 1u);
  EXPECT_EQ(secondRecords[0].sequence, 1u);
  EXPECT_STREQ(secondRecords[0].chname, "Zwei");
  EXPECT_EQ(records(firstInode).size(), 1u);
  EXPECT_EQ(logCount("New recording 'Zweiter Film' started in slot 0."), 1);
}

// Here the same recording keeps running while its .inf cannot be found by name. The slot keeps its
// saved inode, so records still reach the recording's file. Each failed lookup is logged, but
// nothing is treated as a new recording or a stop.
TEST_F(RecordingMonitorTest, ASlotStaysWithItsRecordingWhenTheInfCannotBeRead) {
  putSettings("LoggingLevel=2\r\n");
  addEvent(event(-10, 15, "Erster Teil"));
  addEvent(event(5, 60, "Zweiter Teil"));
  ASSERT_TRUE(startPlugin());
  const std::string film = record(0, 0, "Film");
  advanceTo(1);
  const int inode = infInode(film);
  ASSERT_EQ(recordsOf(film).size(), 1u);

  // The .inf cannot be found under its name for a while.
  const std::string inf = "/mnt/hd/DataFiles/" + film + ".inf";
  ASSERT_EQ(sys().rename(inf.c_str(), (inf + ".away").c_str()), 0);
  advanceTo(6);

  // Forced at 20:02 (3 minutes left) and at 20:03, then the next event at 20:05.
  const auto recs = records(inode);
  ASSERT_EQ(recs.size(), 4u) << "the forced records and the next event still reach the file";
  EXPECT_EQ(recs[3].sequence, 4u);
  EXPECT_STREQ(recs[3].name, "Zweiter Teil");
  EXPECT_GE(logCount("ERROR - listRecordings: Unable to get inode of INF file "
                     "'/mnt/hd/DataFiles/Film.rec.inf'."),
            1);
  EXPECT_EQ(logCount("New recording"), 1);
  EXPECT_EQ(logCount("stopped after"), 0);
}

}  // namespace
