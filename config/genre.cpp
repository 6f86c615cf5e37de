/*
 * Fills two global description tables for programme genres and looks texts up in them. resetGenre
 * writes a numbered placeholder for each content byte, then writes English DVB names over the 79
 * known indexes and fills the 16 Australian level names. loadGenre runs that reset first, then
 * lets keys from the OSD language's ".lng" file replace entries. FindGenreDescription swaps back
 * the nibbles of a record's genre byte and picks the Australian or the standard text according to
 * the mode.
 */
#include "config/genre.h"

#include <cstdio>
#include <cstring>

#include "config/lang_file.h"
#include "config/language.h"
#include "core/logging.h"
#include "platform/tap_api.h"

// Filled at start-up (loadGenre).
char gGenreDescription[256][kGenreTextSize];
// One entry per level-1 value; entry 0 is the empty text.
char gGenreDescriptionAU[16][kGenreTextSize];

namespace {

// `text` into a description, cut to fit.
void setGenreText(char (&field)[kGenreTextSize], const char* text) {
  // Copies at most kGenreTextSize - 1 = 127 bytes, so an over-long text is cut but still
  // terminated.
  std::size_t n = std::strlen(text);
  if (n > kGenreTextSize - 1) n = kGenreTextSize - 1;
  std::memcpy(field, text, n);
  field[n] = '\0';
}

// The DVB content classification in English: runs of consecutive indexes.
struct GenreRun {
  // The content byte of texts[0]; texts[i] belongs to byte first + i.
  int first;
  const char* const* texts;
  int count;
};

constexpr const char* kMovie[] = {"Movie/Drama",
                                  "Detective/Thriller",
                                  "Adventure/Western/War",
                                  "Science Fiction/Fantasy/Horror",
                                  "Comedy",
                                  "Soap/Melodrama/Folkloric",
                                  "Romance",
                                  "Serious/Classical/Religious/Historical Movie/Drama",
                                  "Adult Movie/Drama"};
constexpr const char* kNews[] = {"News/Current Affairs", "News/Weather Report", "News Magazine",
                                 "Documentary", "Discussion/Interview/Debate"};
constexpr const char* kShow[] = {"Show/Game Show", "Game Show/Quiz/Contest", "Variety Show",
                                 "Talk Show"};
constexpr const char* kSports[] = {"Sports",          "Special Events", "Sports Magazines",
                                   "Football/Soccer", "Tennis/Squash",  "Team Sports",
                                   "Athletics",       "Motor Sport",    "Water Sport",
                                   "Winter Sports",   "Equestrian",     "Martial Sports"};
constexpr const char* kChildren[] = {"Children's/Youth Programmes",
                                     "Pre-School Children's Programmes",
                                     "Entertainment Programmes For 6 To 14",
                                     "Entertainment Programmes For 10 To 16",
                                     "Informational/Educational/School Programmes",
                                     "Cartoons/Puppets"};
constexpr const char* kMusic[] = {"Music/Ballet/Dance",
                                  "Rock/Pop",
                                  "Serious Music/Classical Music",
                                  "Folk/Traditional Music",
                                  "Jazz",
                                  "Musical/Opera",
                                  "Ballet"};
constexpr const char* kArts[] = {"Arts/Culture",
                                 "Performing Arts",
                                 "Fine Arts",
                                 "Religion",
                                 "Popular Culture/Traditional Arts",
                                 "Literature",
                                 "Film/Cinema",
                                 "Experimental Film/Video",
                                 "Broadcasting/Press",
                                 "New Media",
                                 "Arts/Culture Magazines",
                                 "Fashion"};
constexpr const char* kSocial[] = {"Social/Political Issues/Economics",
                                   "Magazines/Reports/Documentary", "Economics/Social Advisory",
                                   "Remarkable People"};
constexpr const char* kEducation[] = {"Education/Science/Factual Topics",
                                      "Nature/Animals/Environment",
                                      "Technology/Natural Sciences",
                                      "Medicine/Physiology/Psychology",
                                      "Foreign Countries/Expeditions",
                                      "Social/Spiritual Sciences",
                                      "Further Education",
                                      "Languages"};
constexpr const char* kLeisure[] = {
    "Leisure Hobbies", "Tourism/Travel",         "Handicraft", "Motoring", "Fitness And Health",
    "Cooking",         "Advertisement/Shopping", "Gardening"};
constexpr const char* kSpecial[] = {"Original Language", "Black And White", "Unpublished",
                                    "Live Broadcast"};

// Takes the count from the array's size, so a run cannot be declared with the wrong length.
template <int N>
constexpr GenreRun run(int first, const char* const (&texts)[N]) {
  return {first, texts, N};
}

// Level 1 runs from 0x1 to 0xB, and each run starts at level 2 zero. For example, kSports[3]
// "Football/Soccer" is byte 0x43.
constexpr GenreRun kRuns[] = {
    run(0x10, kMovie),     run(0x20, kNews),    run(0x30, kShow),    run(0x40, kSports),
    run(0x50, kChildren),  run(0x60, kMusic),   run(0x70, kArts),    run(0x80, kSocial),
    run(0x90, kEducation), run(0xA0, kLeisure), run(0xB0, kSpecial),
};

// Sums the run lengths at compile time, so adding or dropping a name fails the check below:
// 9+5+4+12+6+7+12+4+8+8+4 = 79.
constexpr int namedGenres() {
  int n = 0;
  for (const GenreRun& r : kRuns) n += r.count;
  return n;
}
// Eleven runs from 0x10-0x18 to 0xB0-0xB3.
static_assert(namedGenres() == 79);

// Indexed by level 1 alone. Entry 0 is empty; FindGenreDescription also reaches it for a genre
// byte of 0.
constexpr const char* kAustralian[16] = {"",
                                         "Movie",
                                         "News",
                                         "Entertainment",
                                         "Sport",
                                         "Children's",
                                         "Music",
                                         "Arts/Culture",
                                         "Current Affairs",
                                         "Education/Information",
                                         "Infotainment",
                                         "Special",
                                         "Comedy",
                                         "Drama",
                                         "Documentary",
                                         "AU Genre F0"};

// Values of the "EPG Descriptions" setting as FindGenreDescription tests them. Any other mode, 1
// included, gets the standard text.
constexpr int kModeAutomatic = 0;
constexpr int kModeAustralian = 2;

// Reads all 256 keys; byte 0x43 reads key "<code>_43". A missing key leaves the entry as it was,
// because the current text is passed as the default.
void readDescriptions(const char* code) {
  for (int index = 0; index < 256; index++) {
    char key[16], current[kGenreTextSize];
    std::snprintf(key, sizeof key, "%s_%02X", code, index);
    // INIGetString writes into the very entry that supplies the default, so the default is taken
    // from a copy instead.
    std::memcpy(current, gGenreDescription[index], sizeof current);  // same size, terminated
    INIGetString(key, gGenreDescription[index], current, kGenreTextSize - 1);
  }
}

// Keys use the level times 16, so level 4 reads "<code>_au_40". An empty or missing value keeps
// the built-in text, which means a file cannot blank an Australian entry.
void readAustralianDescriptions(const char* code) {
  for (int level = 0; level < 16; level++) {
    char key[16], value[kGenreTextSize];
    std::snprintf(key, sizeof key, "%s_au_%02X", code, level * 16);
    INIGetString(key, value, "", kGenreTextSize - 1);
    if (value[0] != '\0')
      std::snprintf(gGenreDescriptionAU[level], sizeof gGenreDescriptionAU[level], "%s", value);
  }
}

}  // namespace

void resetGenre() {
  // Plain copies: the table is set at every start and the formatting calls
  // would cost a few hundred times more.
  static constexpr char kHex[] = "0123456789ABCDEF";
  // Positions 6 and 7 take the two hex digits, so index 0x4B gives "Genre 4B".
  char numbered[] = "Genre XX";
  // Byte 0 gets an empty text rather than "Genre 00".
  gGenreDescription[0][0] = '\0';
  for (int index = 1; index < 256; index++) {
    numbered[6] = kHex[index >> 4];
    numbered[7] = kHex[index & 0x0F];
    setGenreText(gGenreDescription[index], numbered);
  }
  // The named runs overwrite their placeholders, so this loop must come after the numbering loop.
  for (const GenreRun& r : kRuns)
    for (int i = 0; i < r.count; i++) setGenreText(gGenreDescription[r.first + i], r.texts[i]);
  for (int level = 0; level < 16; level++)
    setGenreText(gGenreDescriptionAU[level], kAustralian[level]);
}

// Always starts from the built-in texts, so a reload forgets what an earlier language file set.
// Without an OSD language code or a language file, the built-in English texts remain.
void loadGenre() {
  resetGenre();
  const char* code = osdLanguageCode();
  if (code == nullptr) return;
  LangFileScope file("/ProgramFiles/Settings", "epg-genre-descriptions.lng", "Evlogue");
  if (!file.found()) {
    LogWriteEntry(2, "Unable to locate genre descriptions.");
    return;
  }
  LogPrintf(2, "Loading genre descriptions for language code '%s'.", code);
  readDescriptions(code);
  LogPrintf(2, "Loading AU genre descriptions for language code '%s'.", code);
  readAustralianDescriptions(code);
}

char* FindGenreDescription(int auFlag, int mode, byte genre, byte sourceFlag, char* destination) {
  // A null destination returns null without reading the tables.
  if (destination == nullptr) return nullptr;
  // The firmware hands the content byte over with its nibbles swapped.
  const int low = genre & 15, high = genre >> 4;
  // The Australian index is level 1, the low nibble. A low nibble of 0 makes the byte count as
  // unswapped, and the high nibble is used instead. For example, 0x41 gives Australian entry 1
  // "Movie" and standard entry 0x14 "Comedy", while 0x40 gives "Sport" and standard entry 0x40
  // "Sports".
  const char* australian = gGenreDescriptionAU[low != 0 ? low : high];
  const char* standard = gGenreDescription[low != 0 ? low * 16 + high : genre];
  // Mode 2 always uses the Australian text. Mode 0 uses it only when auFlag is set and sourceFlag
  // is 0.
  const bool useAustralian =
      mode == kModeAustralian || (mode == kModeAutomatic && auFlag != 0 && sourceFlag == 0);
  // The destination must hold kGenreTextSize bytes. Table texts are at most 127 characters, so
  // nothing is cut.
  std::snprintf(destination, kGenreTextSize, "%s", useAustralian ? australian : standard);
  return destination;
}
