"""Every line of the story, in English (the key) and Indonesian, by the place it is shown.

The scene generator (make_scenes.py) takes its texts from here, so a scene and the
dictionary can never disagree on a key. Speaker labels are those of the two-language
rules: the hero "Raka" and his friend "Dimas" keep their names in both languages.
"""

HERO = "Raka"
FRIEND = "Dimas"

# (key, English, Indonesian). Keys name the line for the generator only.
STORY = [
    # IntroScene: the last angkot drops Raka at the village gate.
    ("intro.time", "Kumbaring village, a quarter to ten at night.",
     "Desa Kumbaring, jam sepuluh kurang seperempat malam."),
    ("intro.driver1", "Driver: Last stop, Mas. Kumbaring. No angkot comes up here after dark.",
     "Supir Angkot: Terakhir, Mas. Kumbaring. Kalau udah gelap, nggak ada angkot yang naik ke sini."),
    ("intro.raka1", "Raka: Do you know a boy called Dimas? He rents a room up here.",
     "Raka: Bapak kenal anak namanya Dimas? Dia ngekos di atas sini."),
    ("intro.driver2", "Driver: The one who drives my spare angkot? Nobody has seen him for three nights.",
     "Supir Angkot: Yang nyupir angkot cadanganku? Udah tiga malam nggak ada yang lihat dia."),
    ("intro.driver3", "Driver: His room is in the boarding house at the top of the lane. Walk straight, don't look at the banyan.",
     "Supir Angkot: Kamarnya di kos ujung gang. Jalan lurus aja, jangan noleh ke pohon beringin."),
    ("intro.raka2", "Raka: Three nights... and his last voice note came from a temple.",
     "Raka: Tiga malam... dan voice note terakhirnya dari candi."),
    ("intro.mission", "Find out what happened to Dimas before the night takes you too.",
     "Cari tahu apa yang terjadi sama Dimas, sebelum malam ini menelanmu juga."),
    # KamarKosan: Dimas's room.
    ("kos.raka1", "Raka: His bag is still here. He never went home.",
     "Raka: Tasnya masih di sini. Dia nggak pernah pulang."),
    ("kos.knock", "Someone knocks on the window. Three times.",
     "Ada yang mengetuk jendela. Tiga kali."),
    ("kos.raka2", "Raka: The laptop just turned itself on.",
     "Raka: Laptopnya nyala sendiri."),
    ("slide.1", "A photo of the old temple on the hill, taken at night.",
     "Foto candi tua di atas bukit, dipotret malam-malam."),
    ("slide.2", "A photo of a stone dancer in a clearing, one arm raised.",
     "Foto patung penari di tengah hutan, satu tangannya terangkat."),
    ("slide.3", "In Dimas's writing, a note that the tyre man on the temple road knows the way and keeps the silver key.",
     "Tulisan tangan Dimas, tukang tambal ban di jalan candi tahu jalannya dan pegang kunci perak."),
    ("slide.4", "Another note says the dancer holds a golden coin, and the coin opens the door at the top.",
     "Catatan lain bilang si penari megang koin emas, dan koin itu buat buka pintu di puncak."),
    ("slide.5", "The last note says that if he is not back in three nights, nobody should come looking for him.",
     "Catatan terakhir bilang, kalau tiga malam dia nggak balik, jangan ada yang nyari dia."),
    # Interlude: the night in the room.
    ("interlude.1", "Raka falls asleep at the desk. The knocking stops at three.",
     "Raka ketiduran di meja. Ketukannya berhenti jam tiga."),
    ("interlude.2", "In a dream a woman dances on the temple steps, without a sound.",
     "Dalam mimpi, seorang perempuan menari di tangga candi, tanpa suara."),
    ("interlude.raka", "Raka: Dimas is up there. I'm taking the angkot tonight.",
     "Raka: Dimas ada di sana. Malam ini juga aku bawa angkotnya."),
    ("interlude.3", "Midnight. The village street.",
     "Tengah malam. Jalan kampung."),
    # Kampung: the village street and its people.
    ("village.mosque", "The mosque speaker crackles, then goes quiet.",
     "Speaker masjid kresek-kresek, lalu diam."),
    ("degan.1", "Coconuts, young coconuts, still cold!",
     "Degan, degan! Es degan, masih dingin!"),
    ("degan.2", "Nobody buys coconuts at midnight. Nobody alive, anyway.",
     "Jam segini nggak ada yang beli degan. Yang masih hidup, maksudnya."),
    ("pulsa.1", "Repair Guy: No signal tonight. The towers always die when the dancer walks.",
     "Tukang Servis HP: Malam ini sinyal mati. Tiap si penari jalan, tower pasti mati."),
    ("pulsa.2", "Phone credit, data, chargers. Cheap, for the road.",
     "Pulsa, kuota, charger. Murah, buat bekal di jalan."),
    ("liktun.1", "Old Man: You're Dimas's friend. He asked me about the temple too.",
     "Pak Tua: Kamu temannya Dimas, to? Dia juga nanya-nanya soal candi."),
    ("liktun.2", "Old Man: The depot gate is locked. The satay seller keeps the key.",
     "Pak Tua: Gerbang garasi angkot dikunci. Kuncinya dibawa tukang sate."),
    ("sate.1", "Sate Guy: The depot key? It's on my cart. Bring the angkot back in one piece.",
     "Penjual Sate: Kunci garasi? Ada di gerobak. Angkotnya balikin utuh, ya."),
    ("sate.2", "Sate Guy: And don't stop for anyone on the temple road.",
     "Sate Guy: Terus, jangan berhenti buat siapa pun di jalan candi."),
    ("village.raka", "Raka: The gate key. Now the angkot.",
     "Raka: Kunci gerbang. Sekarang angkotnya."),
    # CarDriving: the night road.
    ("road.hanging", "Something hangs from the tree by the depot. Then it is gone.",
     "Ada yang tergantung di pohon dekat garasi. Lalu hilang."),
    ("road.raka1", "Raka: Just drive. Don't look in the mirror.",
     "Raka: Nyetir aja. Jangan lihat spion."),
    ("road.radio", "The radio hisses a gamelan tune that no station plays.",
     "Radionya mendesis, muter gamelan yang nggak ada di stasiun mana pun."),
    ("road.raka2", "Raka: A crowbar. That shutter won't hold against this.",
     "Raka: Linggis. Pintu bengkel itu pasti kalah sama ini."),
    # RumahTambalBan: the tyre-repair house.
    ("tambal.guy1", "The Guy: Closed. Nobody fixes tyres at this hour... except me.",
     "Tukang Tambal: Tutup. Jam segini nggak ada yang nambal ban... kecuali aku."),
    ("tambal.guy2", "The Guy: Your friend left the silver key on my bench. Take it, and take the back path.",
     "Tukang Tambal: Temanmu ninggalin kunci perak di mejaku. Ambil, terus lewat jalan belakang."),
    ("tambal.raka", "Raka: His hands are cold. Cold like the tyres.",
     "Raka: Tangannya dingin. Dingin kayak ban-ban itu."),
    ("tambal.compressor", "The compressor starts by itself and wheezes like a breath.",
     "Kompresornya nyala sendiri, bunyinya kayak orang bernapas."),
    ("tambal.door", "The back door creaks open onto a path into the trees.",
     "Pintu belakang berderit terbuka, ke jalan setapak menuju pepohonan."),
    # PatungPenari: the dancer statue.
    ("penari.1", "In the clearing the stone dancer waits, her arm raised towards the hill.",
     "Di tengah lapangan, patung penari itu menunggu, tangannya terangkat ke arah bukit."),
    ("penari.raka", "Raka: The coin is in her hand. Excuse me, Mbak.",
     "Raka: Koinnya di tangannya. Permisi, Mbak."),
    ("penari.turn", "Her head turns. Slowly. Towards you.",
     "Kepalanya menoleh. Pelan-pelan. Ke arahmu."),
    # Hutan: the forest.
    ("hutan.1", "No sky here. Only trunks, roots, and something hopping between them.",
     "Di sini nggak ada langit. Cuma batang pohon, akar, dan sesuatu yang melompat di antaranya."),
    ("hutan.raka", "Raka: A pocong. Keep moving. Keep moving.",
     "Raka: Pocong. Terus jalan. Terus jalan."),
    ("hutan.whisper", "Behind you, a whisper says to give the coin back.",
     "Di belakangmu ada yang berbisik, minta koinnya dikembalikan."),
    # Candi: the temple.
    ("candi.1", "The temple rises in terraces, grey stone under moss.",
     "Candinya bertingkat-tingkat, batu abu-abu berselimut lumut."),
    ("candi.raka", "Raka: Dimas! I know you're up there!",
     "Raka: Dimas! Aku tahu kamu di atas!"),
    ("candi.relief", "The reliefs show a dancer, and a boy carrying a coin.",
     "Reliefnya menggambarkan seorang penari, dan anak laki-laki yang membawa koin."),
    # Dialog17: the room at the top.
    ("d17.1", "At the top, the stone door opens onto a small lit room.",
     "Di puncak, pintu batu terbuka ke sebuah ruangan kecil yang terang."),
    ("d17.dimas", "Dimas: Raka? You came. I told you not to come.",
     "Dimas: Raka? Kamu datang. Kan udah kubilang jangan."),
    ("d17.raka1", "Raka: You sent me a voice note from a temple and vanished. Of course I came.",
     "Raka: Kamu kirim voice note dari candi terus ngilang. Ya jelas aku datang."),
    ("d17.old1", "Old Man: She only wanted her coin back. Now she has it.",
     "Pak Tua: Dia cuma mau koinnya kembali. Sekarang sudah kembali."),
    ("d17.old2", "Old Man: Go home before the dawn prayer. Don't look back at the forest.",
     "Pak Tua: Pulanglah sebelum subuh. Jangan noleh ke hutan."),
    ("d17.driver1", "Driver: The angkot is at the bottom of the hill. I'll drive, you two sit in the back.",
     "Supir Angkot: Angkotnya di bawah bukit. Aku yang nyupir, kalian duduk di belakang."),
    ("d17.driver2", "Driver: And nobody says a word until we pass the banyan.",
     "Supir Angkot: Dan nggak ada yang ngomong sampai kita lewat beringin."),
    ("d17.raka2", "Raka: Fine by me. Let's go home.",
     "Raka: Oke. Ayo pulang."),
    ("d17.raka3", "Raka: Dimas... why is your shadow dancing?",
     "Raka: Dimas... kenapa bayanganmu menari?"),
    ("d17.2", "Nobody answers. Far behind them, in the forest, the gamelan starts again.",
     "Nggak ada yang jawab. Jauh di belakang mereka, di dalam hutan, gamelan mulai lagi."),
    # Ending, jumpscare and death.
    ("end.1", "Dimas came home that morning. He has not spoken since.",
     "Dimas pulang pagi itu. Sejak itu dia nggak pernah bicara lagi."),
    ("end.2", "Sometimes, at night, someone knocks on his window. Three times.",
     "Kadang, malam-malam, ada yang mengetuk jendelanya. Tiga kali."),
    ("scare", "It found you.", "Dia menemukanmu."),
    ("died.hint", "Keep to the light. The ghosts wait at its edge.",
     "Tetap di tempat yang terang. Hantunya menunggu di pinggirnya."),
]

OBJECTIVES = [
    ("obj.kos", "Walk up the lane to the boarding house.", "Jalan naik lewat gang ke rumah kos."),
    ("obj.key", "Find the angkot key in Dimas's room.", "Cari kunci angkot di kamar Dimas."),
    ("obj.laptop", "Look at the laptop on the desk.", "Lihat laptop di atas meja."),
    ("obj.sate", "Ask the satay seller for the depot key.", "Minta kunci garasi ke tukang sate."),
    ("obj.gate", "Open the angkot depot gate.", "Buka gerbang garasi angkot."),
    ("obj.drive", "Drive to the tyre-repair house and find a way in.", "Nyetir ke rumah tambal ban dan cari jalan masuk."),
    ("obj.crowbar", "Force the shed door with the crowbar.", "Dobrak pintu bengkel pakai linggis."),
    ("obj.silver", "Take the silver key and leave by the back door.", "Ambil kunci perak, lalu keluar lewat pintu belakang."),
    ("obj.coin", "Take the golden coin from the dancer.", "Ambil koin emas dari si penari."),
    ("obj.run", "Run! Follow the path through the forest to the temple gate.", "Lari! Ikuti jalan setapak lewat hutan ke gerbang candi."),
    ("obj.top", "Climb to the top of the temple and put the coin in the door.", "Naik ke puncak candi dan masukkan koin ke pintunya."),
]

# Texts the scenes show beyond the story, objective, title and interface rows.
EXTRA = [
    ("item.gate", "Important Key 2", "Kunci Gerbang Garasi"),
    ("ui.ok", "OK", "Oke"),
    ("ui.laptop", "Next Photo", "Foto Berikutnya"),
    ("ui.skip", "Skip", "Lewati"),
    ("ui.nickname", "Nickname", "Nama Panggilan"),
    # Labels of the engine's test scenes.
    ("test.render", "Render test", "Uji render"),
    ("test.play", "Play", "Main"),
    ("test.distance", "Kumbaring 12 km", "Kumbaring 12 km"),
    ("test.boo", "Boo!", "Baa!"),
    ("test.leave", "Leave", "Keluar"),
    ("test.light", "Light", "Lampu"),
]

T = {k: en for k, en, _ in STORY + OBJECTIVES + EXTRA}


def rows(table):
    return {"rows": [{"en": en, "id": idn} for _, en, idn in table]}
