#pragma once

namespace host {

class RenderTargets;

// A picture that drawing goes into: a camera's source picture, a temporary target, or
// the destination of an after-render hook (the camera's place on the screen).
class RenderTarget {
public:
    virtual ~RenderTarget() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // How the target is sampled when it is the source of a scaled copy: nearest
    // neighbour (point, crisp blocks) or bilinear. New targets are bilinear.
    virtual void setPointSampling(bool on) = 0;
    virtual bool pointSampling() const = 0;
    // Temporary targets and scaled copies come from the service that made this target.
    virtual RenderTargets& targets() const = 0;
};

// What an after-render hook may ask of the drawing service.
class RenderTargets {
public:
    virtual ~RenderTargets() = default;
    // A target of at least 1 x 1 pixels, bilinear, for use within this frame; `depthBits`
    // is accepted for the depth buffer a 3D renderer would make (-1: none) and ignored.
    // Targets not released by the end of the frame are taken back (with a warning).
    virtual RenderTarget& getTemporary(int width, int height, int depthBits = -1) = 0;
    virtual void releaseTemporary(RenderTarget& target) = 0;
    // Copies the whole of `source` over the whole of `destination`, scaled to fit,
    // replacing what was there, sampled as `source` says. A hook's destination can only be
    // copied into.
    virtual void blit(const RenderTarget& source, RenderTarget& destination) = 0;
};

}  // namespace host
