#pragma once
// Tile pictures that lack their cached thumbnail ask the transfer service for it.

// Set once at start-up, before any tile is shown.
void UseServiceThumbnails();
