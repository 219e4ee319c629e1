#pragma once
// Closing the terminal the game was started from (SIGHUP) ends it as
// SIGTERM does: the score is saved and the program ends. Call after the
// video system has started, which is when SDL takes SIGTERM for itself.
void EndOnHangUp();
