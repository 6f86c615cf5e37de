// The text helpers of the web front end's replies and of the overlay's detail
// texts, each in a file of its own.
#pragma once

#include "external/hex_text.h"
#include "external/json_date.h"
#include "external/reply_text.h"
#include "external/url_decode.h"
#include "support/html_decode.h"
