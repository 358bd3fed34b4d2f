/* Resource numbers shared by the resource scripts and the code; plain defines so that both read them. */
#pragma once

#define IDB_GRANITE 101
#define IDB_STREAKS 102
#define IDB_EXIT_GLYPH 103
