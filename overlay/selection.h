// Moving the overlay's selection through the loaded programmes.
#pragma once

/// Selects the next retained programme along the loader's chain (the last
/// wraps to the first). Keeps the selection when the chain leads nowhere.
void selectNextProgramme();

/// Selects the previous programme by index, wrapping below 0 to the last
/// record and stepping over records flagged deleted.
void selectPreviousProgramme();
