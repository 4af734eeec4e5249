// Device state: render and stage states, transforms, viewport, material and
// lights, kept Direct3D's way and sent to GL in groups before a draw.
#include <algorithm>
#include <cstring>

#include "platform/graphics/d3dconst.h"
#include "platform/graphics/ddraw.h"
#include "platform/graphics/glinternal.h"
#include "platform/graphics/glrecord.h"

namespace plat::gldev {

namespace {

// The depth test and the alpha test both go through this table. D3DCMP_ALWAYS and values outside
// the table, zero included, share the default and let everything pass.
GLenum CompareOf(DWORD c) {
  switch (c) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
      return GL_LEQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    default:
      return GL_ALWAYS;
  }
}

// Translates one factor at a time. The two D3DBLEND_BOTH... values set source and destination
// together, so ApplyRaster deals with them before it calls this; a value without a case becomes
// GL_ONE.
GLenum BlendOf(DWORD b) {
  switch (b) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_ONE:
      return GL_ONE;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// The mask strips the complement and alpha-replicate flags, which ArgOperand turns into GL's
// operand. GL_PREVIOUS on unit 0 is the primary colour, just as Direct3D's current colour at stage
// 0 is the diffuse one, so the first stage needs no special case.
GLint ArgSource(DWORD arg) {
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
      return GL_PREVIOUS;
    case D3DTA_TEXTURE:
      return GL_TEXTURE;
    case D3DTA_TFACTOR:
      return GL_CONSTANT;
    default:
      return GL_PRIMARY_COLOR;  // diffuse (specular is added after the stages)
  }
}

// GL takes just alpha operands in the alpha half of a combiner, so alpha wins over the argument's
// own flags there. For example D3DTA_TEXTURE | D3DTA_COMPLEMENT gives GL_ONE_MINUS_SRC_COLOR in
// the colour half and GL_ONE_MINUS_SRC_ALPHA in the alpha half.
GLint ArgOperand(DWORD arg, bool alpha) {
  bool inv = arg & D3DTA_COMPLEMENT;
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) return inv ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  return inv ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One stage's colour or alpha half of the combiner.
void SetCombiner(bool alpha, DWORD op, DWORD a1, DWORD a2) {
  // The settings below go to whichever texture unit is active, so the caller has to select the
  // stage's unit first.
  GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
  GLenum src[3] = {GLenum(alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB), GLenum(alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB),
                   GLenum(alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB)};
  GLenum opnd[3] = {GLenum(alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB),
                    GLenum(alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB),
                    GLenum(alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB)};
  GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
  // Plain modulation at scale 1 is the starting point: D3DTOP_MODULATE has no case of its own, and
  // the 2X and 4X forms change just the scale.
  GLint mode = GL_MODULATE;
  float k = 1.0f;
  GLint third = -1;  // source of the interpolation factor
  switch (op) {
    case D3DTOP_DISABLE:
      mode = GL_REPLACE, a1 = D3DTA_CURRENT;
      break;
    case D3DTOP_SELECTARG1:
      mode = GL_REPLACE;
      break;
    // GL_REPLACE reads source 0 and nothing else, so the second argument is moved into the first
    // one's place.
    case D3DTOP_SELECTARG2:
      mode = GL_REPLACE, a1 = a2;
      break;
    case D3DTOP_MODULATE2X:
      k = 2;
      break;
    case D3DTOP_MODULATE4X:
      k = 4;
      break;
    case D3DTOP_ADD:
    case D3DTOP_ADDSMOOTH:
      mode = GL_ADD;
      break;
    case D3DTOP_ADDSIGNED:
      mode = GL_ADD_SIGNED;
      break;
    case D3DTOP_ADDSIGNED2X:
      mode = GL_ADD_SIGNED, k = 2;
      break;
    case D3DTOP_SUBTRACT:
      mode = GL_SUBTRACT;
      break;
    // GL_INTERPOLATE computes arg0 * f + arg1 * (1 - f), the same order as Direct3D's blend
    // operations, so the arguments are not swapped. With a diffuse alpha of 0.25 the result is a
    // quarter of a1 and three quarters of a2.
    case D3DTOP_BLENDDIFFUSEALPHA:
      mode = GL_INTERPOLATE, third = GL_PRIMARY_COLOR;
      break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
      mode = GL_INTERPOLATE, third = GL_TEXTURE;
      break;
    case D3DTOP_BLENDFACTORALPHA:
      mode = GL_INTERPOLATE, third = GL_CONSTANT;
      break;
    case D3DTOP_BLENDCURRENTALPHA:
      mode = GL_INTERPOLATE, third = GL_PREVIOUS;
      break;
    // GL_DOT3_RGB is no valid mode for GL_COMBINE_ALPHA, so the alpha half multiplies its
    // arguments instead.
    case D3DTOP_DOTPRODUCT3:
      mode = alpha ? GL_MODULATE : GL_DOT3_RGB;
      break;
    default:
      break;
  }
  glTexEnvi(GL_TEXTURE_ENV, combine, mode);
  glTexEnvi(GL_TEXTURE_ENV, src[0], ArgSource(a1));
  glTexEnvi(GL_TEXTURE_ENV, opnd[0], ArgOperand(a1, alpha));
  glTexEnvi(GL_TEXTURE_ENV, src[1], ArgSource(a2));
  glTexEnvi(GL_TEXTURE_ENV, opnd[1], ArgOperand(a2, alpha));
  // Source 2 is read by GL_INTERPOLATE alone among these modes; for the others it may keep
  // whatever an earlier draw left there. The factor is an alpha value even in the colour half.
  if (third >= 0) {
    glTexEnvi(GL_TEXTURE_ENV, src[2], third);
    glTexEnvi(GL_TEXTURE_ENV, opnd[2], GL_SRC_ALPHA);
  }
  // Sent on each call, also when it is 1, or a 2X or 4X operation used earlier on this unit would
  // go on brightening the result.
  glTexEnvf(GL_TEXTURE_ENV, scale, k);
}

// Direct3D clip space (y up, z 0..w, pixel centres on whole coordinates) to
// GL clip space on a target stored top row first.
D3DMATRIX ClipToGL(float vpw, float vph) {
  // Matrices here multiply row vectors from the left and lie row by row in memory. GL reads the
  // same 16 floats as columns for column vectors, so they load without a transpose. For (x, y, z,
  // w) this one gives x + w / vpw, -y + w / vph, 2z - w and w.
  D3DMATRIX c{};
  c._11 = 1;
  c._22 = -1;
  // Depth 0 becomes -w and depth w becomes 2w - w = w, which is GL's near to far range.
  c._33 = 2;
  c._43 = -1;
  c._44 = 1;
  // GL's range of 2 covers vpw pixels, so 1 / vpw is half a pixel: on a width of 800 a pixel is
  // 0.0025 and the shift 0.00125. It sits in the w row so that it is still half a pixel after the
  // division by w. An empty viewport gets no shift rather than a division by zero.
  c._41 = vpw > 0 ? 1.0f / vpw : 0;
  c._42 = vph > 0 ? 1.0f / vph : 0;
  return c;
}

// GL's eye space is the device's camera space with z turned round: the
// camera looks down -z, as GL expects. Clip coordinates are the same (the
// projection turns it back), but GL's lighting without a local viewer
// looks along its eye space's -z, which is then the camera's view
// direction, as Direct3D's does.
D3DMATRIX FlipZ() {
  // This matrix is its own inverse, which lets the same function turn z round on the way into eye
  // space and back again on the way out.
  D3DMATRIX f{};
  f._11 = f._22 = f._44 = 1;
  f._33 = -1;
  return f;
}

// Texture coordinates of a stage: generated ones (camera-space position,
// normal or reflection vector) and the stage's texture transform. Direct3D
// extends passed-through pairs to (u, v, 1, 0) and takes the first COUNT
// results, divided by the last when projected; GL gets one matrix that does
// the same on its (s, t, 0, 1) or generated (x, y, z, 1).
void SetCoordinates(IDirect3DDevice7* d, int s, bool transformed) {
  // The high half of this state selects how coordinates are generated; the low half, the
  // coordinate set, is not used here.
  DWORD index = d->stageState[s][D3DTSS_TEXCOORDINDEX];
  // Transformed vertices skip the world and view matrices, so there is no camera-space position or
  // normal to generate from, and their own coordinates are passed through whatever the state says.
  DWORD gen = transformed ? D3DTSS_TCI_PASSTHRU : (index & 0xFFFF0000u);
  static const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
  static const GLenum enables[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  if (gen == D3DTSS_TCI_PASSTHRU) {
    for (GLenum e : enables) glDisable(e);
  } else {
    // GL multiplies an eye plane by the inverse of the modelview matrix current at the time of the
    // call. With the identity loaded the planes keep the values given here, and the push and pop
    // leave the draw's own modelview matrix as it was.
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();  // eye planes given in view space
    for (int i = 0; i < 4; ++i) {
      // The fourth coordinate stays eye-linear for each generation mode, since GL has no normal or
      // reflection map for q. Its plane (0, 0, 0, 1) yields the eye position's w, which is 1 for
      // ordinary vertices.
      GLint mode = GL_EYE_LINEAR;
      if (i < 3 && gen == D3DTSS_TCI_CAMERASPACENORMAL) mode = GL_NORMAL_MAP;
      if (i < 3 && gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR) mode = GL_REFLECTION_MAP;
      // Camera-space coordinates from eye space: z turned back.
      float plane[4] = {0, 0, 0, 0};
      plane[i] = i == 2 ? -1.0f : 1.0f;
      glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, mode);
      glTexGenfv(coords[i], GL_EYE_PLANE, plane);
      glEnable(enables[i]);
    }
    glPopMatrix();
  }
  DWORD flags = d->stageState[s][D3DTSS_TEXTURETRANSFORMFLAGS];
  // Normals and reflection vectors come in eye space: their z turned back.
  const bool eyeVector = gen == D3DTSS_TCI_CAMERASPACENORMAL || gen == D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR;
  glMatrixMode(GL_TEXTURE);
  // Without a texture transform the coordinates go through unchanged, except that generated
  // normals and reflection vectors still need their z turned. The eye planes cannot do that for
  // them, because those modes ignore the planes.
  if (flags == D3DTTFF_DISABLE) {
    if (eyeVector) {
      D3DMATRIX f = FlipZ();
      glLoadMatrixf(&f._11);
    } else {
      glLoadIdentity();
    }
  } else {
    // Because the pair arrives as (u, v, 1, 0), the third row of the texture matrix is what moves
    // it: with _31 = 0.25 in an identity matrix, u becomes u + 0.25, while the fourth row has no
    // effect. Generated coordinates arrive as (x, y, z, 1) and are moved by the fourth row.
    D3DMATRIX in{};  // GL's input to Direct3D's
    in._11 = in._22 = 1;
    if (gen == D3DTSS_TCI_PASSTHRU)
      in._43 = 1;  // (s, t, 0, 1) -> (u, v, 1, 0)
    else
      in._33 = eyeVector ? -1.0f : 1.0f, in._44 = 1;
    D3DMATRIX out{};  // Direct3D's result to GL's (s, t, 0, q)
    // The low byte is the number of results to keep and D3DTTFF_PROJECTED is a separate flag above
    // it. With a count of 1 the second result is dropped and t is 0.
    DWORD count = flags & 0xFF;
    out._11 = 1;
    out._22 = count >= 2 ? 1.0f : 0.0f;
    bool projected = (flags & D3DTTFF_PROJECTED) && count >= 2;
    // Copies the last kept result into q, by which GL divides s and t. With a count of 3, the
    // results (2, 4, 2) become s = 2, t = 4, q = 2 and the texture is read at (1, 2).
    if (projected) (count == 2 ? out._24 : count == 3 ? out._34 : out._44) = 1;
    // The leftmost matrix acts first: GL's input is rearranged for Direct3D, then transformed,
    // then rearranged for GL.
    D3DMATRIX m = Multiply(Multiply(in, d->textureMatrix[s]), out);
    // Without projection nothing has been routed into q, so it would come out as 0 and the
    // division would fail; the fourth column is set to hand on the input's 1.
    if (!projected) {
      m._14 = m._24 = m._34 = 0;  // q stays the input's 1
      m._44 = 1;
    }
    glLoadMatrixf(&m._11);
  }
  glMatrixMode(GL_MODELVIEW);
}

}  // namespace

// Sets the device's copy of the state and marks everything for sending, but makes no GL call
// itself. The target must already be attached, because the depth default and the viewport are
// taken from it. Lights, material and bound textures are left as they are.
void ResetStates(IDirect3DDevice7* d) {
  std::memset(d->renderState, 0, sizeof d->renderState);
  DWORD* rs = d->renderState;
  rs[D3DRENDERSTATE_TEXTUREPERSPECTIVE] = 1;
  // Depth testing starts on when the target has a depth buffer and off when it has none.
  rs[D3DRENDERSTATE_ZENABLE] = d->target && d->target->zbuffer ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRENDERSTATE_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRENDERSTATE_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRENDERSTATE_ZWRITEENABLE] = 1;
  rs[D3DRENDERSTATE_LASTPIXEL] = 1;
  rs[D3DRENDERSTATE_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRENDERSTATE_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRENDERSTATE_CULLMODE] = D3DCULL_CCW;
  rs[D3DRENDERSTATE_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRENDERSTATE_ALPHAFUNC] = D3DCMP_ALWAYS;
  // States are DWORDs, so floating-point ones are stored as their bit patterns; ApplyFog turns
  // them back with AsFloat.
  rs[D3DRENDERSTATE_FOGEND] = 0x3F800000;      // 1.0
  rs[D3DRENDERSTATE_FOGDENSITY] = 0x3F800000;  // 1.0
  rs[D3DRENDERSTATE_TEXTUREFACTOR] = 0xFFFFFFFF;
  rs[D3DRENDERSTATE_CLIPPING] = 1;
  rs[D3DRENDERSTATE_LIGHTING] = 1;
  rs[D3DRENDERSTATE_COLORVERTEX] = 1;
  rs[D3DRENDERSTATE_LOCALVIEWER] = 1;
  rs[D3DRENDERSTATE_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRENDERSTATE_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  for (DWORD s = 0; s < 8; ++s) {
    DWORD* t = d->stageState[s];
    std::memset(t, 0, sizeof d->stageState[s]);
    // Just stage 0 starts active. ApplyTextures stops at the first stage whose colour operation is
    // D3DTOP_DISABLE, so the seven after it stay off until a program sets them.
    t[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    t[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    t[D3DTSS_COLORARG1] = t[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    t[D3DTSS_COLORARG2] = t[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    t[D3DTSS_TEXCOORDINDEX] = s;
    // ApplyTextures reads the U and V modes and not the combined one, so the three have to be set
    // together.
    t[D3DTSS_ADDRESS] = t[D3DTSS_ADDRESSU] = t[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
    t[D3DTSS_MAGFILTER] = D3DTFG_POINT;
    t[D3DTSS_MINFILTER] = D3DTFN_POINT;
    t[D3DTSS_MIPFILTER] = D3DTFP_NONE;
    t[D3DTSS_MAXANISOTROPY] = 1;
    d->textureMatrix[s] = Identity();
  }
  d->world = d->view = d->projection = Identity();
  // The viewport covers the whole target, or is empty when there is none.
  d->viewport = {0, 0, d->target ? d->target->width : 0, d->target ? d->target->height : 0, 0.0f, 1.0f};
  d->dirty = kDirtyAll;
  ++d->stateSerial;
}

namespace {

// Depth, blending, alpha test, culling, fill, shading and bias.
void ApplyRaster(IDirect3DDevice7* d, bool colorKeyed) {
  const DWORD* rs = d->renderState;
  // The state alone is not enough: a target without a depth buffer is drawn with the test off. The
  // target itself must not be null here.
  bool depth = rs[D3DRENDERSTATE_ZENABLE] != D3DZB_FALSE && d->target->zbuffer;
  if (depth) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(CompareOf(rs[D3DRENDERSTATE_ZFUNC]));
  } else {
    glDisable(GL_DEPTH_TEST);
  }
  // With GL_DEPTH_TEST off GL writes no depth for a draw, whatever the mask says, so the mask need
  // not follow the branch above.
  glDepthMask(rs[D3DRENDERSTATE_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
  if (rs[D3DRENDERSTATE_ALPHABLENDENABLE]) {
    glEnable(GL_BLEND);
    DWORD src = rs[D3DRENDERSTATE_SRCBLEND], dst = rs[D3DRENDERSTATE_DESTBLEND];
    // These two source values fix both factors, so the destination state is ignored for them.
    if (src == D3DBLEND_BOTHSRCALPHA)
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (src == D3DBLEND_BOTHINVSRCALPHA)
      glBlendFunc(GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA);
    else
      glBlendFunc(BlendOf(src), BlendOf(dst));
  } else {
    glDisable(GL_BLEND);
  }
  // GL has one alpha test for two uses. The program's own test comes first, and the colour key
  // gets it just when that one is off. The reference is a byte scaled to 0..1, so 128 becomes
  // about 0.502.
  if (rs[D3DRENDERSTATE_ALPHATESTENABLE]) {
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(CompareOf(rs[D3DRENDERSTATE_ALPHAFUNC]), (rs[D3DRENDERSTATE_ALPHAREF] & 0xFF) / 255.0f);
  } else if (rs[D3DRENDERSTATE_COLORKEYENABLE] && colorKeyed) {
    // Colour-keyed texels were uploaded with alpha 0.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  } else {
    glDisable(GL_ALPHA_TEST);
  }
  DWORD cull = rs[D3DRENDERSTATE_CULLMODE];
  if (cull == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // The target is stored top row first, so y runs the other way in GL's window and a triangle
    // that is clockwise on screen counts as counter-clockwise. Direct3D's clockwise faces are
    // therefore GL's front faces: D3DCULL_CW culls the front and D3DCULL_CCW the back.
    glFrontFace(GL_CCW);
    glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  }
  DWORD fill = rs[D3DRENDERSTATE_FILLMODE];
  glPolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT ? GL_POINT : fill == D3DFILL_WIREFRAME ? GL_LINE : GL_FILL);
  glShadeModel(rs[D3DRENDERSTATE_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);
  // A higher bias must bring a polygon nearer, which in GL is a negative offset: a bias of 3 moves
  // it by -3 of the smallest depth steps. The slope factor stays 0, so the tilt of the polygon
  // makes no difference.
  if (rs[D3DRENDERSTATE_ZBIAS]) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(0.0f, -static_cast<float>(rs[D3DRENDERSTATE_ZBIAS]));
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
}

// Stage combiners, samplers, bound textures and texture coordinates.
void ApplyTextures(IDirect3DDevice7* d, const FvfLayout& l) {
  const DWORD* rs = d->renderState;
  float factor[4];
  ColorOf(rs[D3DRENDERSTATE_TEXTUREFACTOR], factor);
  // Goes false at the first disabled stage and stays false, so later stages are switched off even
  // if their own states name an operation.
  bool on = true;
  for (int s = 0; s < 8; ++s) {
    const DWORD* t = d->stageState[s];
    // The enable, the binding, the combiner and the texture matrix set below belong to the active
    // unit; the sampler is the exception and is bound by unit number.
    glf.ActiveTexture(GL_TEXTURE0 + s);
    if (!on || t[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
      on = false;
      glDisable(GL_TEXTURE_2D);
      continue;
    }
    glEnable(GL_TEXTURE_2D);
    // GL treats a unit without a complete texture as switched off, which would skip the stage's
    // combiner. A stage in use with no texture set therefore gets a stand-by one. TextureOf may
    // upload and bind along the way, so the bind comes after it.
    glBindTexture(GL_TEXTURE_2D, d->textures[s] ? TextureOf(d->textures[s]) : g_objs.white);
    // A bound sampler overrides the filter and wrap settings kept in the texture itself, so one
    // texture can be used by two stages with different settings.
    GLuint smp = g_objs.samplers[s];
    glf.BindSampler(s, smp);
    auto wrap = [](DWORD a) -> GLint {
      switch (a) {
        case D3DTADDRESS_MIRROR:
          return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP:
          return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER:
          return GL_CLAMP_TO_BORDER;
        default:
          return GL_REPEAT;
      }
    };
    glf.SamplerParameteri(smp, GL_TEXTURE_WRAP_S, wrap(t[D3DTSS_ADDRESSU]));
    glf.SamplerParameteri(smp, GL_TEXTURE_WRAP_T, wrap(t[D3DTSS_ADDRESSV]));
    float border[4];
    ColorOf(t[D3DTSS_BORDERCOLOR], border);
    glf.SamplerParameterfv(smp, GL_TEXTURE_BORDER_COLOR, border);
    // GL joins the filter within a level and the filter between levels in one value: linear with
    // D3DTFP_POINT gives GL_LINEAR_MIPMAP_NEAREST. With D3DTFP_NONE the plain filter stays and
    // just the base level is read.
    bool linMin = t[D3DTSS_MINFILTER] != D3DTFN_POINT;
    GLint minf = linMin ? GL_LINEAR : GL_NEAREST;
    if (t[D3DTSS_MIPFILTER] == D3DTFP_POINT) minf = linMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (t[D3DTSS_MIPFILTER] == D3DTFP_LINEAR) minf = linMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glf.SamplerParameteri(smp, GL_TEXTURE_MIN_FILTER, minf);
    glf.SamplerParameteri(smp, GL_TEXTURE_MAG_FILTER, t[D3DTSS_MAGFILTER] == D3DTFG_POINT ? GL_NEAREST : GL_LINEAR);
    glf.SamplerParameterf(smp, GL_TEXTURE_LOD_BIAS, AsFloat(t[D3DTSS_MIPMAPLODBIAS]));
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    // The constant colour is kept per unit in GL, while Direct3D has one for the device, so the
    // same value goes to each active stage.
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
    SetCombiner(false, t[D3DTSS_COLOROP], t[D3DTSS_COLORARG1], t[D3DTSS_COLORARG2]);
    // A stage may combine colour with its alpha operation disabled. The alpha half then selects
    // the current value, so the alpha of the stage before comes through unchanged.
    DWORD aop = t[D3DTSS_ALPHAOP];
    SetCombiner(true, aop == D3DTOP_DISABLE ? D3DTOP_SELECTARG1 : aop,
                aop == D3DTOP_DISABLE ? D3DTA_CURRENT : t[D3DTSS_ALPHAARG1], t[D3DTSS_ALPHAARG2]);
    SetCoordinates(d, s, l.rhw);
  }
  // Texture code elsewhere binds without choosing a unit, so unit 0 is made active again.
  glf.ActiveTexture(GL_TEXTURE0);
}

// Viewport, scissor and matrices: pixels for transformed vertices, else the
// device's world, view and projection.
void ApplyTransforms(IDirect3DDevice7* d, const FvfLayout& l) {
  DWORD tw = d->target->width, th = d->target->height;
  if (l.rhw) {
    // Transformed vertices count pixels from the corner of the target, not of the viewport, so
    // GL's viewport is the whole target; the scissor below still confines drawing to the device's
    // viewport.
    glViewport(0, 0, static_cast<GLsizei>(tw), static_cast<GLsizei>(th));
    glDepthRange(0.0, 1.0);
    // Screen pixels (centres on whole coordinates, y down) to GL clip space.
    D3DMATRIX o{};
    // On a target 800 wide, x = 0 gives 1/800 - 1 = -0.99875 and x = 799 gives 0.99875, the
    // centres of the first and last pixels. The scale for y is positive because row 0 of the
    // target is the top one.
    o._11 = 2.0f / tw;
    o._22 = 2.0f / th;
    o._33 = 2.0f;
    o._41 = 1.0f / tw - 1.0f;
    o._42 = 1.0f / th - 1.0f;
    o._43 = -1.0f;
    o._44 = 1.0f;
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&o._11);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  } else {
    const D3DVIEWPORT7& v = d->viewport;
    // GL counts rows from the first one stored, which is the top row here, so dwY is used without
    // being turned over.
    glViewport(static_cast<GLint>(v.dwX), static_cast<GLint>(v.dwY), static_cast<GLsizei>(v.dwWidth),
               static_cast<GLsizei>(v.dwHeight));
    glDepthRange(v.dvMinZ, v.dvMaxZ);
    // The FlipZ in front undoes the one at the end of the modelview matrix below. Changing one
    // without the other would turn the depth of the whole scene round.
    D3DMATRIX p = Multiply(FlipZ(), Multiply(d->projection, ClipToGL(static_cast<float>(v.dwWidth),
                                                                      static_cast<float>(v.dwHeight))));
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&p._11);
    glMatrixMode(GL_MODELVIEW);
    D3DMATRIX wv = Multiply(Multiply(d->world, d->view), FlipZ());
    glLoadMatrixf(&wv._11);
  }
  // Set for both kinds of vertices. GL's viewport does not by itself keep wide lines or points
  // inside, and for transformed vertices it is larger than the device's.
  const D3DVIEWPORT7& v = d->viewport;
  ScissorTo(d, static_cast<LONG>(v.dwX), static_cast<LONG>(v.dwY), static_cast<LONG>(v.dwX + v.dwWidth),
            static_cast<LONG>(v.dwY + v.dwHeight));
}

// Fixed-function lighting: model, material and up to eight enabled lights.
void ApplyLights(IDirect3DDevice7* d, const FvfLayout& l) {
  const DWORD* rs = d->renderState;
  // Transformed vertices carry their finished colours, so they are drawn unlit even with the
  // lighting state on.
  bool lit = !l.rhw && rs[D3DRENDERSTATE_LIGHTING];
  if (lit) {
    glEnable(GL_LIGHTING);
    float amb[4];
    ColorOf(rs[D3DRENDERSTATE_AMBIENT], amb);
    amb[3] = 1;
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, rs[D3DRENDERSTATE_LOCALVIEWER] ? 1 : 0);
    const D3DMATERIAL7& m = d->material;
    // Specular light is the material's specular colour times a light's:
    // with either black it adds nothing, and GL is spared working it out
    // for every vertex and carrying a second colour to every pixel.
    auto coloured = [](const D3DCOLORVALUE& c) { return c.r != 0 || c.g != 0 || c.b != 0; };
    bool specular = rs[D3DRENDERSTATE_SPECULARENABLE] && coloured(m.dcvSpecular) &&
                    std::any_of(d->lights.begin(), d->lights.end(), [&](const auto& e) {
                      return e.second.enabled && coloured(e.second.light.dcvSpecular);
                    });
    // The separate setting makes GL add specular light after texturing, so a dark texture does not
    // dim the highlights.
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, specular ? GL_SEPARATE_SPECULAR_COLOR : GL_SINGLE_COLOR);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m.dcvDiffuse.r);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m.dcvAmbient.r);
    const float none[4] = {0, 0, 0, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular ? &m.dcvSpecular.r : none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m.dcvEmissive.r);
    // GL rejects a shininess outside 0..128 and would keep the old one, so a power of 200 is sent
    // as 128.
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.dvPower, 0.0f, 128.0f));
    if (rs[D3DRENDERSTATE_NORMALIZENORMALS])
      glEnable(GL_NORMALIZE);
    else
      glDisable(GL_NORMALIZE);
    // Lights are given in world space: place them with the view matrix
    // (into eye space, see FlipZ).
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light's position and direction by the modelview matrix current when they are
    // set. The world matrix must be left out for that, and the pop brings back the one
    // ApplyTransforms loaded for the vertices.
    glPushMatrix();
    const D3DMATRIX lightView = Multiply(d->view, FlipZ());
    glLoadMatrixf(&lightView._11);
    int n = 0;
    for (auto& [index, slot] : d->lights) {
      // Device indices can be any DWORD but this uses eight GL lights, so enabled ones are packed
      // from GL_LIGHT0 up: lights 5 and 40 take the first two. Those past the eighth are left out.
      if (!slot.enabled || n >= 8) continue;
      GLenum li = GL_LIGHT0 + n++;
      const D3DLIGHT7& L = slot.light;
      glEnable(li);
      glLightfv(li, GL_DIFFUSE, &L.dcvDiffuse.r);
      glLightfv(li, GL_SPECULAR, &L.dcvSpecular.r);
      glLightfv(li, GL_AMBIENT, &L.dcvAmbient.r);
      if (L.dltType == D3DLIGHT_DIRECTIONAL) {
        // Direct3D gives the way the light travels and GL wants the way towards it, so (0, 0, 1)
        // becomes (0, 0, -1). A w of 0 makes the light directional, and GL then applies no
        // attenuation, which is why none is set here.
        float p[4] = {-L.dvDirection.x, -L.dvDirection.y, -L.dvDirection.z, 0};
        glLightfv(li, GL_POSITION, p);
        // 180 is GL's value for no cone. It has to be sent because the same GL light may have been
        // a spot in an earlier draw.
        glLightf(li, GL_SPOT_CUTOFF, 180);
      } else {
        float p[4] = {L.dvPosition.x, L.dvPosition.y, L.dvPosition.z, 1};
        glLightfv(li, GL_POSITION, p);
        if (L.dltType == D3DLIGHT_SPOT) {
          glLightfv(li, GL_SPOT_DIRECTION, &L.dvDirection.x);
          // dvPhi is the full outer cone in radians and GL wants half of it in degrees: 1.5708 *
          // 0.5 * 57.29578 is 45. Besides 180, GL accepts just 0..90, hence the clamp.
          glLightf(li, GL_SPOT_CUTOFF, std::clamp(L.dvPhi * 0.5f * 57.29578f, 0.0f, 90.0f));
          glLightf(li, GL_SPOT_EXPONENT, std::clamp(L.dvFalloff, 0.0f, 128.0f));
        } else {
          glLightf(li, GL_SPOT_CUTOFF, 180);
        }
        glLightf(li, GL_CONSTANT_ATTENUATION, L.dvAttenuation0);
        glLightf(li, GL_LINEAR_ATTENUATION, L.dvAttenuation1);
        glLightf(li, GL_QUADRATIC_ATTENUATION, L.dvAttenuation2);
      }
    }
    // Lights used by an earlier draw stay on in GL, so those beyond the current count are switched
    // off.
    for (; n < 8; ++n) glDisable(GL_LIGHT0 + n);
    glPopMatrix();
  } else {
    glDisable(GL_LIGHTING);
  }
}

void ApplyFog(IDirect3DDevice7* d, const FvfLayout& l) {
  const DWORD* rs = d->renderState;
  DWORD table = rs[D3DRENDERSTATE_FOGTABLEMODE], vertexMode = rs[D3DRENDERSTATE_FOGVERTEXMODE];
  // Fog needs a table or vertex mode as well as the enable, except for transformed vertices, which
  // can bring their own factor. If both modes are set, the table one wins below.
  bool fog = rs[D3DRENDERSTATE_FOGENABLE] && (table != D3DFOG_NONE || vertexMode != D3DFOG_NONE || l.rhw);
  if (fog) {
    glEnable(GL_FOG);
    float c[4];
    ColorOf(rs[D3DRENDERSTATE_FOGCOLOR], c);
    glFogfv(GL_FOG_COLOR, c);
    DWORD m = table != D3DFOG_NONE ? table : vertexMode;
    // GL's linear fog keeps (end - c) / (end - start) of the colour, which is 1 - c with these
    // limits: a fog coordinate of 0.25 keeps three quarters.
    if (l.rhw && table == D3DFOG_NONE) {
      // Vertex fog of transformed vertices: the specular alpha is the factor.
      glFogi(GL_FOG_MODE, GL_LINEAR);
      glFogf(GL_FOG_START, 0.0f);
      glFogf(GL_FOG_END, 1.0f);
    } else {
      glFogi(GL_FOG_MODE, m == D3DFOG_EXP ? GL_EXP : m == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
      glFogf(GL_FOG_START, AsFloat(rs[D3DRENDERSTATE_FOGSTART]));
      glFogf(GL_FOG_END, AsFloat(rs[D3DRENDERSTATE_FOGEND]));
      glFogf(GL_FOG_DENSITY, AsFloat(rs[D3DRENDERSTATE_FOGDENSITY]));
    }
    // Transformed vertices have no eye-space depth to measure, so their fog distance comes from a
    // coordinate sent with each vertex.
    glFogi(GL_FOG_COORD_SRC, l.rhw ? GL_FOG_COORD : GL_FRAGMENT_DEPTH);
  } else {
    glDisable(GL_FOG);
  }
}

}  // namespace

// Sends the state groups that changed, for a draw of the given vertex kind.
void ApplyState(IDirect3DDevice7* d, const FvfLayout& l) {
  // Four of the groups depend on whether the vertices are already transformed, so a change of kind
  // sends them again even when no state was set in between. Raster state does not depend on it.
  int mode = l.rhw ? 1 : 0;
  if (mode != d->lastMode) {
    d->dirty |= kDirtyXform | kDirtyLight | kDirtyFog | kDirtyTextures;
    d->lastMode = mode;
  }
  if (d->dirty & kDirtyTarget) {
    BindTarget(d->target);
    // Projection and scissor use the target's size, so a new target makes them stale. The flag has
    // to be raised here, before the transform group is tested below.
    d->dirty |= kDirtyXform;
  }
  // The colour-key alpha test depends on the bound textures, so a change of texture sends the
  // raster group too. The loop ends at the first disabled stage, as ApplyTextures does, so a keyed
  // texture left on an unused stage does not count.
  bool colorKeyed = false;
  if (d->dirty & (kDirtyRaster | kDirtyTextures)) {
    for (int s = 0; s < 8 && d->stageState[s][D3DTSS_COLOROP] != D3DTOP_DISABLE; ++s)
      if (d->textures[s] && d->textures[s]->top->hasSrcKey) colorKeyed = true;
    ApplyRaster(d, colorKeyed);
  }
  if (d->dirty & kDirtyTextures) ApplyTextures(d, l);
  if (d->dirty & kDirtyXform) ApplyTransforms(d, l);
  if (d->dirty & kDirtyLight) ApplyLights(d, l);
  if (d->dirty & kDirtyFog) ApplyFog(d, l);
  // From here on GL is taken to match the device's copy. Code that changes GL's state directly
  // must set the matching flags, or the next draw keeps the wrong settings.
  d->dirty = 0;
}

}  // namespace plat::gldev

using namespace plat::gldev;

HRESULT IDirect3DDevice7::SetTransform(DWORD type, D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
      // An unchanged world matrix costs nothing, and a changed one does not raise stateSerial
      // below, unlike the other transforms.
      if (std::memcmp(&world, m, sizeof world) == 0) return D3D_OK;
      world = *m;
      break;
    case D3DTRANSFORMSTATE_VIEW:
      // GL holds lights in eye space, so they must be placed again when the camera moves.
      view = *m, dirty |= kDirtyLight;
      break;
    case D3DTRANSFORMSTATE_PROJECTION:
      projection = *m;
      break;
    default:
      if (type < D3DTRANSFORMSTATE_TEXTURE0 || type > D3DTRANSFORMSTATE_TEXTURE7) return D3DERR_INVALIDCALL;
      textureMatrix[type - D3DTRANSFORMSTATE_TEXTURE0] = *m;
      dirty |= kDirtyTextures;
  }
  if (type != D3DTRANSFORMSTATE_WORLD) ++stateSerial;
  dirty |= kDirtyXform;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTransform(DWORD type, D3DMATRIX* m) {
  if (!m) return D3DERR_INVALIDCALL;
  switch (type) {
    case D3DTRANSFORMSTATE_WORLD:
      *m = world;
      break;
    case D3DTRANSFORMSTATE_VIEW:
      *m = view;
      break;
    case D3DTRANSFORMSTATE_PROJECTION:
      *m = projection;
      break;
    default:
      if (type < D3DTRANSFORMSTATE_TEXTURE0 || type > D3DTRANSFORMSTATE_TEXTURE7) return D3DERR_INVALIDCALL;
      *m = textureMatrix[type - D3DTRANSFORMSTATE_TEXTURE0];
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetViewport(D3DVIEWPORT7* vp) {
  if (!vp || !target) return D3DERR_INVALIDCALL;
  // An end exactly on the edge is allowed: on a target 800 wide, dwX = 400 with dwWidth = 400
  // passes.
  if (vp->dwX + vp->dwWidth > target->width || vp->dwY + vp->dwHeight > target->height || vp->dwX > target->width ||
      vp->dwY > target->height)
    return D3DERR_INVALIDCALL;
  viewport = *vp;
  ++stateSerial;
  dirty |= kDirtyXform;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetViewport(D3DVIEWPORT7* vp) {
  if (!vp) return D3DERR_INVALIDCALL;
  *vp = viewport;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetMaterial(D3DMATERIAL7* m) {
  if (!m) return D3DERR_INVALIDCALL;
  // Setting what is set already sends nothing again.
  if (std::memcmp(&material, m, sizeof material) == 0) return D3D_OK;
  material = *m;
  ++stateSerial;
  dirty |= kDirtyLight;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetMaterial(D3DMATERIAL7* m) {
  if (!m) return D3DERR_INVALIDCALL;
  *m = material;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetLight(DWORD index, D3DLIGHT7* light) {
  if (!light) return D3DERR_INVALIDCALL;
  // Creates the light if the index is new. On an existing one just the description is replaced,
  // and its enabled flag stays.
  lights[index].light = *light;
  ++stateSerial;
  dirty |= kDirtyLight;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetLight(DWORD index, D3DLIGHT7* light) {
  auto it = lights.find(index);
  if (!light || it == lights.end()) return D3DERR_INVALIDCALL;
  *light = it->second.light;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::LightEnable(DWORD index, BOOL enable) {
  auto it = lights.find(index);
  if (it == lights.end()) {
    // Enabling a light never set gives the default directional light.
    LightSlot s;
    // The light is created on a disabling call as well, so GetLight succeeds for this index
    // afterwards. It is white and shines along +z.
    s.light.dltType = D3DLIGHT_DIRECTIONAL;
    s.light.dcvDiffuse = {1, 1, 1, 0};
    s.light.dvDirection = {0, 0, 1};
    it = lights.emplace(index, s).first;
  }
  it->second.enabled = enable != 0;
  ++stateSerial;
  dirty |= kDirtyLight;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetRenderState(DWORD state, DWORD value) {
  if (state >= D3DRENDERSTATE_COUNT) return D3DERR_INVALIDCALL;
  if (renderState[state] == value) return D3D_OK;  // nothing to send again
  renderState[state] = value;
  ++stateSerial;
  // The flags follow the Apply functions that read each state; a state added to one of them needs
  // its flag here, or the change waits until something else marks that group.
  switch (state) {
    case D3DRENDERSTATE_FOGENABLE:
    case D3DRENDERSTATE_FOGCOLOR:
    case D3DRENDERSTATE_FOGTABLEMODE:
    case D3DRENDERSTATE_FOGSTART:
    case D3DRENDERSTATE_FOGEND:
    case D3DRENDERSTATE_FOGDENSITY:
    case D3DRENDERSTATE_FOGVERTEXMODE:
      dirty |= kDirtyFog;
      break;
    case D3DRENDERSTATE_LIGHTING:
    case D3DRENDERSTATE_AMBIENT:
    case D3DRENDERSTATE_SPECULARENABLE:
    case D3DRENDERSTATE_LOCALVIEWER:
    case D3DRENDERSTATE_NORMALIZENORMALS:
      dirty |= kDirtyLight | kDirtyRaster;
      break;
    case D3DRENDERSTATE_TEXTUREFACTOR:
      dirty |= kDirtyTextures;
      break;
    default:
      dirty |= kDirtyRaster;
  }
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetRenderState(DWORD state, DWORD* value) {
  if (state >= D3DRENDERSTATE_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = renderState[state];
  return D3D_OK;
}

HRESULT IDirect3DDevice7::SetTextureStageState(DWORD stage, DWORD type, DWORD value) {
  if (stage >= 8 || type >= D3DTSS_COUNT) return D3DERR_INVALIDCALL;
  // D3DTSS_ADDRESS is not skipped when equal, because U or V may have been changed alone since:
  // after wrap on both and then clamp on U, setting wrap again must bring U back.
  if (stageState[stage][type] == value && type != D3DTSS_ADDRESS) return D3D_OK;  // nothing to send again
  stageState[stage][type] = value;
  if (type == D3DTSS_ADDRESS) stageState[stage][D3DTSS_ADDRESSU] = stageState[stage][D3DTSS_ADDRESSV] = value;
  ++stateSerial;
  // Raster goes along because a colour operation decides how many stages are in use, and with that
  // whether the colour-key test is needed.
  dirty |= kDirtyTextures | kDirtyRaster;
  return D3D_OK;
}

HRESULT IDirect3DDevice7::GetTextureStageState(DWORD stage, DWORD type, DWORD* value) {
  if (stage >= 8 || type >= D3DTSS_COUNT || !value) return D3DERR_INVALIDCALL;
  *value = stageState[stage][type];
  return D3D_OK;
}
