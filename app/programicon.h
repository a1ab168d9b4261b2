#pragma once
// The program's icon from its SVG resource.

#include <QIcon>

// An icon drawn from the SVG resource at its first use, in six sizes (16 to 128 pixels), then shared by every
// copy: a window needs no icon pixmaps to open, and drawing them all costs about a millisecond of the start.
QIcon LazyProgramIcon(const QString& resource);
