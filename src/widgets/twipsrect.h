#pragma once

// A designed position and size within the parent control, in twips.
struct TwipsRect
{
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};
