#pragma once
// Internal: keeping the triangles handed to SDL within what its software rasteriser can take.
#include <SDL.h>

#include <vector>

namespace platform::display {

/// Drops the triangles of `idx` that lie wholly off the `w` x `h` target or have a coordinate that is not
/// a number, and cuts those reaching far beyond it to a band round the target (new vertices are appended
/// to `verts`, with colours and texture coordinates interpolated). Triangles near the target are kept as
/// they are.
void clipToTarget(std::vector<SDL_Vertex>& verts, std::vector<int>& idx, float w, float h);

} // namespace platform::display
