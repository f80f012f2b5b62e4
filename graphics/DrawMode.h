#pragma once

namespace Kavo
{

// Draw modes of every image operation; an image operation given another mode draws nothing.
enum DrawMode
{
    DRAWMODE_NORMAL = 0,   // alpha blending
    DRAWMODE_ADDITIVE = 1, // channels added and saturated
};

} // namespace Kavo
