#pragma once
#include "delivery/notestore.h"

#include <QString>

// Stores a checked note as 添加送货单 does, through NoteStore::SaveNewNote: under the
// number it carries unless that is empty or taken (then the scheme's next free one).
inline bool saveNew(Note note, QString* error) { return NoteStore::SaveNewNote(&note, error); }
