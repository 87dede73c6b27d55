// image_list.cpp - image lists cut from bitmap strips of the resources.
#include "framework/image_list.h"

#include "framework/application.h"

namespace fw {

// Treats a bitmap resource as a strip of equal cells, each cx wide and as tall as the bitmap, so a
// strip 70 wide with cx 16 counts 4 images; a failed call leaves the earlier contents in place.
bool ImageList::Create(unsigned bitmapId, int cx, int grow, Colour mask) {
  Application* app = theApp();
  const BitmapResource* bitmap = app ? app->resources().findBitmap(bitmapId) : nullptr;
  if (!bitmap || cx <= 0 || bitmap->width < cx) return false;
  m_bitmap = bitmap;
  m_bitmapId = bitmapId;
  m_count = bitmap->width / cx;
  m_size = Size{cx, bitmap->height};
  m_mask = mask;
  return true;
}

void ImageList::DeleteImageList() {
  m_bitmap = nullptr;
  m_bitmapId = 0;
  m_count = 0;
  m_size = {};
}

Colour ImageList::SetBkColor(Colour colour) {
  Colour previous = m_background;
  m_background = colour;
  return previous;
}

}  // namespace fw
