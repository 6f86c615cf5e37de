// One EventRecord as an event object of the web front end's records reply
// ("events": [...]): the record's fields as lines of key and value, each line
// opened by a tab and closed by CR LF. Shared by the web request handler and
// the PC tool evlg, so both write the same object.
#pragma once

#include <cstddef>

#include "capture/event_record.h"
#include "platform/tap_types.h"

/// Most bytes one event object can take: the fixed lines with the widest
/// numbers, and every text field at its longest with each of its bytes at its
/// widest once converted to UTF-8 and escaped (a control byte as \u00XX, 6
/// bytes; a table character takes at most 3). The texts are the channel name,
/// the language code, the parental label, name, description, extended text
/// and the genre text.
constexpr dword kWebEventMaxSize = 2048 + 6 * (32 + 4 + 16 + 256 + 256 + 8192 + 128);

/// Appends the event object of `record`, number `index` of its record set
/// (counting unselected records too), at buffer + *length; `first`: the set's
/// first object (its opening line has no comma). `auFlag` and
/// `descriptionMode` choose the genre text as FindGenreDescription does.
/// Writes stay inside `bufferSize` (see stringCat); a buffer of *length +
/// kWebEventMaxSize bytes always takes the whole object. Texts are read only
/// within their fields. 1 when the whole object fit with room to spare, 0
/// when it was cut.
int webEventObject(char* buffer, dword bufferSize, dword* length, const EventRecord& record,
                   int index, int first, int auFlag, int descriptionMode);

/// A record's text field (`size` bytes, read up to its first NUL) converted
/// to UTF-8 as the event object writes it. Static buffer, overwritten by the
/// next call and by webEventObject.
const char* webEventText(const char* field, std::size_t size);

/// The date-time text of a record's dword time `time` with `seconds`
/// ("YYYY/MM/DD hh:mm:ss", ToppyDateToJSON); a time of 0 (not known) gives
/// "0000/00/00 00:00:00", which JSONToToppyDate reads back as 0. Static
/// buffer, overwritten by the next call.
const char* webEventDate(dword time, byte seconds);
