#pragma once

// Writes to a connection or a pipe whose other end is gone (the display's connection as the
// server goes, a reader of the program's output that ended) fail with an error the writer
// handles, where SIGPIPE would end the program at once, with nothing saved. The display's
// connection then ends the session as a lost display does (DisplayLoss.h).
namespace platform
{

// From now on SIGPIPE is ignored; every process the program forks from now on gets its default
// back at once, so that a program started from it (a web browser for a link) is ended by a broken
// pipe as it expects. Later calls do nothing more.
void IgnoreBrokenPipes();

} // namespace platform
