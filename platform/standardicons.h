#pragma once

// Makes the toolkit's standard icons (the title-bar buttons and system-menu entries that every
// child window asks for when it is made) once and shares them among all windows: otherwise each
// window reads them again, every size from its own image file, and keeps its own copies. Call
// before the first window is made; calling again does nothing.
void ShareStandardIcons();
