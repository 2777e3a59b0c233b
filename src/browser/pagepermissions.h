#pragma once

class QWebEnginePage;

// Answers every permission request of the page (location, notifications, camera, microphone,
// screen capture, mouse lock) with a refusal at once, so no request is left pending and no
// page reaches the user's devices.
void DenyPermissionRequests(QWebEnginePage *page);
