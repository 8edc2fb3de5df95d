/*
 * Sets the fixed-function state for white, alpha-blended, textured faces drawn from vertex and
 * texture-coordinate arrays.
 */
#include "viewer/textured_polygons.h"

#include <GL/gl.h>

void BeginTexturedPolygons()
{
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}
