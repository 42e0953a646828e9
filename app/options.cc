// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/options.h"

#include <cerrno>
#include <cstring>

namespace app {

ParseResult ParseEditorOptions(const std::vector<std::string>& argv) {
  ParseResult r;
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argv.size()) {
        r.outcome = ParseOutcome::kError;
        r.error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      r.outcome = ParseOutcome::kHelp;
      return r;
    }
    if (a == "--version") {
      r.outcome = ParseOutcome::kVersion;
      return r;
    }
    if (a == "--no-audio") {
      r.options.no_audio = true;
    } else if (a == "--bank") {
      if (!value(r.options.bank_file)) return r;
    } else if (a == "--sb-port") {
      std::string port;
      if (!value(port)) return r;
      if (port == "220" || port == "220h") {
        r.options.soundblaster_base = 0x220;
      } else if (port == "240" || port == "240h") {
        r.options.soundblaster_base = 0x240;
      } else {
        r.outcome = ParseOutcome::kError;
        r.error = "--sb-port takes 220 or 240, not " + port;
        return r;
      }
    } else if (a == "--midi") {
      std::string port;
      if (!value(port)) return r;
      if (port.empty()) {
        r.outcome = ParseOutcome::kError;
        r.error = "--midi takes a port's name or number, or list";
        return r;
      }
      r.options.midi_list = port == "list";
      r.options.midi_port = r.options.midi_list ? "" : port;
    } else if (a == "--midi-velocity") {
      r.options.midi_velocity = true;
    } else if (a == "--no-key-release") {
      r.options.key_releases = false;
    } else if (a == "--echo-notes") {
      r.options.echo_notes = true;
    } else if (a == "--window") {
      r.options.window = true;
    } else if (a == "--fullscreen") {
      r.options.fullscreen = true;
    } else if (a == "--scale") {
      std::string scale;
      if (!value(scale)) return r;
      const bool digits = !scale.empty() && scale.size() <= 2 &&
                          scale.find_first_not_of("0123456789") == std::string::npos;
      const int n = digits ? std::stoi(scale) : 0;
      if (n < 1 || n > kMaxScale) {
        r.outcome = ParseOutcome::kError;
        r.error = "--scale takes a whole number from 1 to " + std::to_string(kMaxScale) + ", not " +
                  scale;
        return r;
      }
      r.options.scale = n;
    } else if (a == "--") {
      r.options.args.insert(r.options.args.end(), argv.begin() + static_cast<long>(i) + 1,
                            argv.end());
      break;
    } else if (a.size() > 1 && a[0] == '-') {
      r.outcome = ParseOutcome::kError;
      r.error = "unknown option " + a;
      return r;
    } else {
      r.options.args.push_back(a);
    }
  }
  if (!r.options.window && (r.options.scale != 0 || r.options.fullscreen)) {
    r.outcome = ParseOutcome::kError;
    r.error = std::string(r.options.scale != 0 ? "--scale" : "--fullscreen") + " needs --window";
  }
  return r;
}

std::string UsageText() {
  return "Usage:\n"
         "  quavermill [--bank FILE] [--no-audio] [--sb-port 220|240]\n"
         "             [--window [--scale N] [--fullscreen]] [--midi PORT]\n"
         "             [--midi-velocity] [--no-key-release] [--echo-notes] [SONG]\n"
         "  quavermill --midi list\n"
         "  quavermill render SONG -o OUT [options]\n"
         "  quavermill vgm SONG -o OUT.vgm [--no-loop [--tail S]]\n"
         "  quavermill --help | --version\n"
         "\n"
         "The editor, in the terminal or a window of its own:\n"
         "  SONG             a song to load at start (.QVM) or import (.MUS); a name\n"
         "                   without extension tries NAME.MUS, then NAME.QVM\n"
         "  --bank FILE      the voice bank to read instead of ST.BNK\n"
         "  --no-audio       run silently, without opening an audio device\n"
         "  --sb-port BASE   the emulated SoundBlaster's base port, 220 (default) or 240\n"
         "  --window         show the PC's screen in a window as VGA text mode draws it,\n"
         "                   with its own font and glyphs (needs a display and the\n"
         "                   console font of Debian's console-data package)\n"
         "  --scale N        draw each pixel N x N (1 to 16; default: the largest that\n"
         "                   fits the display); Alt-Enter switches to full screen\n"
         "  --fullscreen     start in full screen\n"
         "  --midi PORT      play and enter notes from the MIDI port PORT (a name, or a\n"
         "                   number from --midi list); without it the program opens a\n"
         "                   virtual MIDI input port \"Quavermill\"\n"
         "  --midi list      show the MIDI ports and end\n"
         "  --midi-velocity  a MIDI note's velocity sets its loudness in the voice testing\n"
         "                   mode\n"
         "  --no-key-release never end a note when its key is let go (where the terminal\n"
         "                   or the window reports releases)\n"
         "  --echo-notes     hear the notes typed into the pattern editor (Ctrl-E there\n"
         "                   switches it)\n"
         "\n"
         "Subcommands, without a terminal:\n"
         "  render SONG -o OUT [options]\n"
         "                   play a song (or a VGM log) into a .wav, .flac, .ogg or .aiff\n"
         "                   file; quavermill render --help lists the options\n"
         "  vgm SONG -o OUT.vgm [--no-loop [--tail S]]\n"
         "                   write the song's chip writes as a looping VGM file\n"
         "\n"
         "  --help           show this text\n"
         "  --version        show the version\n";
}

int WriteInformation(std::string_view text, std::FILE* out, std::FILE* err) {
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  if (std::fflush(out) == 0 && written && !std::ferror(out)) return 0;
  const int reason = errno != 0 ? errno : EIO;
  std::fprintf(err, "quavermill: cannot write to standard output: %s\n", std::strerror(reason));
  return 1;
}

}  // namespace app
