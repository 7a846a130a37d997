// VAVLocation — which stream locations and forced formats the decoder accepts.
//
// A location handed over by the server must reach FFmpeg only as a network
// stream: FFmpeg can also read local files and a dozen pseudo protocols
// (file:, concat:, subfile:, data:, pipe:...), which a hostile or mistaken
// server must not be able to make the client open. The check is done twice:
// here on the URL's scheme before anything is opened, and by FFmpeg itself
// through the protocol and format white lists given to every open (which also
// cover what a playlist or an RTSP session opens on its own).
#pragma once

#include <string>

namespace VAVLocation {

// Protocols a network location and everything it opens may use.
extern const char* const kNetworkProtocols;
// Demultiplexers a network stream may be probed as or forced to.
extern const char* const kNetworkFormats;
// What the program's own local clip may use.
extern const char* const kLocalProtocols;
extern const char* const kLocalFormats;

// True for "scheme://..." with an allowed network scheme; otherwise false and,
// when `why` is given, a short reason for the log.
bool IsNetworkUrl(const char* url, std::string* why = nullptr);

// True when `format` is empty/null (probe) or names an allowed demultiplexer.
bool IsAllowedFormat(const char* format, std::string* why = nullptr);

}  // namespace VAVLocation
