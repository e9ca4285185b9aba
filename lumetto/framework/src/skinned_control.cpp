/*
 * The shared base of the skinned widgets. It holds the application, the SkinLook, the command
 * number and the tooltip. Place does the common setup: it loads the normal image, caption and
 * tooltip by command id, then parents, sizes, shapes and shows the widget. Widget classes call
 * Place from their Create methods and route tooltip events through HandleTooltip.
 */
#include "lumetto/framework/skinned_control.h"

#include <QHelpEvent>
#include <QWidget>

#include "corekit/application.h"
#include "lumetto/framework/resource_pictures.h"
#include "lumetto/framework/tooltip_policy.h"

namespace lumetto {

SkinnedControl::SkinnedControl(APP_CFG::Application& application)
    : application_(application), look_(application.GetResources()) {}

void SkinnedControl::SetAlternate(bool alternate) { alternate_ = alternate; }

int SkinnedControl::Place(QWidget* self, QWidget* parent, unsigned image_id, int x, int y, unsigned command) {
  // Without a parent nothing is set up, and 0 is returned.
  if (!parent) return 0;
  command_ = command;
  // An image set before Place is kept; image_id only fills an empty normal slot.
  if (!look_.HasImage(kStateNormal)) look_.SetImage(kStateNormal, image_id);
  const APP_CFG::Resources& resources = application_.GetResources();
  const QString caption = LoadResourceString(resources, command);
  // An empty caption resource keeps any caption set earlier.
  if (!caption.isEmpty()) look_.SetCaption(caption);
  tooltip_ = LoadResourceTooltip(resources, command);
  self->setParent(parent);
  self->setAccessibleName(QString(look_.Caption()).remove(u'&'));
  self->setAccessibleDescription(tooltip_);
  self->setFont(look_.Font());
  const QSize size = look_.Size();
  // With no image, the widget's own sizeHint gives the size.
  self->setGeometry(x, y, size.isEmpty() ? self->sizeHint().width() : size.width(),
                    size.isEmpty() ? self->sizeHint().height() : size.height());
  ApplyShape(self, kStateNormal);
  self->show();
  return 1;
}

bool SkinnedControl::HandleTooltip(QWidget* self, QEvent* event) const {
  if (event->type() != QEvent::ToolTip) return false;
  // Only ToolTip events are handled; the application's tooltip policy decides how the text is
  // shown.
  return ShowTooltip(self, static_cast<QHelpEvent*>(event), tooltip_, TooltipPolicy::From(application_));
}

void SkinnedControl::ApplyShape(QWidget* self, int state, bool on) const {
  const QRegion shape = look_.Shape(state, on);
  // An empty shape removes the mask, so the whole rectangle is shown.
  if (shape.isEmpty()) self->clearMask();
  else self->setMask(shape);
}

}  // namespace lumetto
