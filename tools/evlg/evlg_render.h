// What evlg writes for people and programs: the readable table of `evlg
// show`, the JSON document of `evlg json` (the web front end's event objects)
// and the XMLTV document of `evlg xmltv`. All texts are UTF-8.
#pragma once

#include <string>
#include <vector>

#include "tools/evlg/evlg_records.h"

namespace evlg {

/// How the genre texts are chosen (FindGenreDescription's arguments).
struct GenreChoice {
  int auFlag = 0;  ///< the receiver is an Australian model
  int mode = 0;    ///< the "Programme Descriptions" setting: 0 automatic, 1 standard, 2 Australian
};

/// A table of the programmes of `set`: start, end, duration, channel, name,
/// genre, remembered start. `all`: deleted records too, marked; `details`:
/// the description and extended text under each programme.
std::string showTable(const RecordSet& set, bool all, bool details, const GenreChoice& genre);

/// One JSON document: the web reply's records reply without the request's
/// echo lines, whose "events" are the event objects of the kept records (all
/// records with `all`). `timestamp` is its "timestamp" value.
std::string jsonDocument(const RecordSet& set, bool all, const GenreChoice& genre,
                         const std::string& timestamp);

/// An XMLTV document of the kept records of all `sets`: one <channel> per
/// service, one <programme> per record, in the order of the sets.
std::string xmltvDocument(const std::vector<RecordSet>& sets, const GenreChoice& genre);

/// `text` with what a terminal or an XML file must not get: control
/// characters (C0 but tab and line feed, DEL, C1 in UTF-8) become spaces, a
/// DVB line break (U+008A) a line feed.
std::string printableText(const std::string& text);

}  // namespace evlg
