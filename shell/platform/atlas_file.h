#pragma once
// Finds and decodes the card-art picture with the platform's image loader.

#include <QString>
#include <QStringList>

#include "display/raster.h"

struct AtlasFileResult {
    bool ok = false;
    Raster pixels;   // 0x00RRGGBB, top row first
    QString path;    // the file used
    QString message; // when not ok: what was looked for, where, and why it failed
};

// Tries each candidate path in order and decodes the first one that exists.
// A file that is missing everywhere, cannot be decoded, is larger than the
// reader accepts or too small for the art's regions is not used.
AtlasFileResult loadAtlasFile(const QStringList& candidates, int minWidth, int minHeight);
