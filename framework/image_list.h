// image_list.h - a list of equal-sized images cut from a bitmap strip of the
// program's resources, with a transparent (mask) colour.
#pragma once

#include "framework/geometry.h"
#include "framework/resources.h"

namespace fw {

constexpr Colour ClrNone{0xFF, 0xFF, 0xFE};  // "no background colour" marker

class ImageList {
public:
  ImageList() = default;
  ImageList(const ImageList&) = delete;
  ImageList& operator=(const ImageList&) = delete;

  // Cuts bitmap resource bitmapId into images cx pixels wide (as many as fit
  // in its width); pixels of colour mask are transparent. grow is accepted
  // for completeness (the list does not grow). False when the bitmap is not
  // a resource of the program or cx is not positive.
  bool Create(unsigned bitmapId, int cx, int grow, Colour mask);
  void DeleteImageList();
  bool HasImages() const { return m_bitmap != nullptr; }

  int GetImageCount() const { return m_count; }
  Size GetImageSize() const { return m_size; }
  Colour SetBkColor(Colour colour);  // returns the previous colour
  Colour GetBkColor() const { return m_background; }
  Colour maskColour() const { return m_mask; }
  unsigned bitmapId() const { return m_bitmapId; }
  const BitmapResource* bitmap() const { return m_bitmap; }

private:
  const BitmapResource* m_bitmap = nullptr;
  unsigned m_bitmapId = 0;
  int m_count = 0;
  Size m_size;
  Colour m_mask;
  Colour m_background = ClrNone;
};

}  // namespace fw
