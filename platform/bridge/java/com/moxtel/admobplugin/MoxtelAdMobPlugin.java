package com.moxtel.admobplugin;

import com.moxtel.bridge.GameMessages;
import java.util.ArrayDeque;

/**
 * The desktop AdMob plug-in: it answers the game's static calls with the callbacks a phone's
 * plug-in sends, so that the game shows its placeholder ads and grants rewards the same way.
 * Nothing is loaded from or sent to any network. An interstitial or rewarded ad stays
 * "showing" until the game calls {@link #closeAd()} (the placeholder's close button).
 */
public final class MoxtelAdMobPlugin {
    private static String receiver = "";
    private static String bannerUnit = "";
    private static String interstitialUnit = "";
    private static String rewardedUnit = "";
    private static String showing = "";
    private static final int CALL_LOG_SIZE = 256;
    private static final ArrayDeque<String> calls = new ArrayDeque<>();

    private MoxtelAdMobPlugin() {}

    /** A new receiver starts a new session: nothing shows. */
    public static void setReceiverObject(String name) {
        record("setReceiverObject(" + name + ")");
        receiver = name == null ? "" : name;
        showing = "";
    }

    public static void setAppId(String appId) {
        record("setAppId(" + appId + ")");
        if (appId == null || !appId.startsWith("ca-app-pub-")) {
            throw new IllegalArgumentException("not an AdMob app id: " + appId);
        }
        send("ShowDebugMessage", "ads started for " + appId);
    }

    public static void setBannerAdUnitId(String id) {
        record("setBannerAdUnitId(" + id + ")");
        bannerUnit = id == null ? "" : id;
    }

    public static void setInterstitialAdUnitId(String id) {
        record("setInterstitialAdUnitId(" + id + ")");
        interstitialUnit = id == null ? "" : id;
    }

    public static void setRewardedAdUnitId(String id) {
        record("setRewardedAdUnitId(" + id + ")");
        rewardedUnit = id == null ? "" : id;
    }

    public static void showBannerAd() {
        record("showBannerAd()");
        if (bannerUnit.isEmpty()) {
            send("OnBannerFailed", "no banner ad unit id");
            return;
        }
        send("OnBannerLoaded", bannerUnit);
    }

    public static void hideBannerAd() {
        record("hideBannerAd()");
        send("ShowDebugMessage", "banner hidden");
    }

    public static void showInterstitialAd() {
        record("showInterstitialAd()");
        showFullScreen("interstitial", interstitialUnit, "OnInterstitialShown", "OnInterstitialFailed");
    }

    public static void showRewardedAd() {
        record("showRewardedAd()");
        showFullScreen("rewarded", rewardedUnit, "OnRewardedShown", "OnRewardedFailed");
    }

    /** Desktop only: the player closed the placeholder of the ad that shows. */
    public static void closeAd() {
        record("closeAd()");
        String was = showing;
        showing = "";
        if (was.equals("interstitial")) {
            send("OnInterstitialClosed", interstitialUnit);
        } else if (was.equals("rewarded")) {
            send("OnUserEarnedReward", "reward 1");
            send("OnRewardedClosed", rewardedUnit);
        }
    }

    public static void destroyAllAds() {
        record("destroyAllAds()");
        showing = "";
        send("ShowDebugMessage", "all ads destroyed");
    }

    /** Desktop diagnostics: the last static calls received, one "method(arguments)" a line. */
    public static String callLog() {
        synchronized (calls) {
            return String.join("\n", calls);
        }
    }

    public static void clearCallLog() {
        synchronized (calls) {
            calls.clear();
        }
    }

    private static void record(String call) {
        synchronized (calls) {
            if (calls.size() == CALL_LOG_SIZE) {
                calls.removeFirst();
            }
            calls.addLast(call);
        }
    }

    private static void showFullScreen(String kind, String unit, String shown, String failed) {
        if (!showing.isEmpty()) {
            throw new IllegalStateException("an ad is already showing: " + showing);
        }
        if (unit.isEmpty()) {
            send(failed, "no " + kind + " ad unit id");
            return;
        }
        showing = kind;
        send(shown, unit);
    }

    private static void send(String method, String argument) {
        if (!receiver.isEmpty()) {
            GameMessages.send(receiver, method, argument);
        }
    }
}
