#pragma once

class QLineEdit;

// Makes two line edits the login boxes of the forum list: nothing that would break a login
// record can be typed or pasted into them, and the password box shows "*" for every character.
void SetUpLoginBoxes(QLineEdit *userName, QLineEdit *password);
