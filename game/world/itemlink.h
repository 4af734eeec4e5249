// The chain of item places through the ground's waypoint graph, which the
// network game's item handling follows from one item place to the next.
#pragma once

// Walks the graph from its root and chains, in walk order, every link that
// leads to a dummy whose name begins with "item" (any case) through the
// links' nextItem field; the last one leads back to the root's first link.
void InitItemLink();
