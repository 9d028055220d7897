package com.moxtel.bridge;

/** Messages from Java to the game's scene objects; the game registers the native method. */
public final class GameMessages {
    private GameMessages() {}

    /** Queues a call of operation {@code method} on the scene object {@code object}. */
    public static native void send(String object, String method, String argument);
}
