// SPDX-License-Identifier: GPL-2.0-or-later
// The files of a replacing create (dos_files.h, RewriteReplacing): which
// file it replaces, what its temporary is called, and how a temporary left
// behind by a save that never finished is told from anything else.
//
// The temporary of NAME is ".NAME.XXXXXX" beside the file it replaces, the
// six characters from mkostemp (letters and digits).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The file a replacing create of `path` replaces: `path`, or where the
// symbolic links it is lead (a link to a link too, also to a file not there
// yet; a link's relative target is relative to its directory), so that the
// link stays and what it leads to gets the new bytes. nullopt for links in a
// loop, more than the system follows (ELOOP). The render's outputs too.
std::optional<std::string> ReplacedFile(const std::string& path);

// The mkostemp template of the temporary for the file at `path`.
std::string TemporaryTemplate(const std::string& path);

// Whether a directory entry's name is a temporary of a file whose name the
// DOS mask takes (case-insensitive, as the listing matches).
bool IsTemporaryOf(std::string_view entry, std::string_view mask);

}  // namespace pc
