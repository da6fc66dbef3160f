// On the camera the message broker is the chip maker's library, linked in by
// the firmware image; MsgBroker_SendMsg is not defined here.
