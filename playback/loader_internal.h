// Shared between the loader's own files only.
#pragma once

/// Where the held record set came from; decides how it is released.
enum class EvlgSource { None, File, Archive };
extern EvlgSource evlgSource;
