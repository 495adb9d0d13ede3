// CGoView: drawing a new link from a port to a valid port.
#include "diagram/GoView.h"

bool CGoView::startLinkAt(QPoint) { return false; }

void CGoView::followNewLink(QPoint) {}

void CGoView::finishNewLink(QPoint) { endGesture(); }

void CGoView::abandonNewLink() {}

void CGoView::forgetLinkObject(const CGoObject*) {}

bool CGoView::ValidLink(CGoPort*, CGoPort*) { return false; }

CGoLink* CGoView::NewLink(CGoPort*, CGoPort*) { return nullptr; }

int CGoView::StartNewLink(CGoPort*, QPoint) { return 0; }
