// On the camera the memory broker is the chip maker's library, linked in by
// the firmware image; nothing is defined here.
