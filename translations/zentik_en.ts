<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ja_JP">
<context>
    <name>zentik::ClockView</name>
    <message>
        <source>時計 %1時%2分</source>
        <extracomment>The clock as assistive technology names it: hours (0-23) and minutes.</extracomment>
        <translation>Clock %1:%2</translation>
    </message>
</context>
<context>
    <name>zentik::ColourName</name>
    <message>
        <source>アリスブルー</source>
        <translation>alice blue</translation>
    </message>
    <message>
        <source>アンティークホワイト</source>
        <translation>antique white</translation>
    </message>
    <message>
        <source>アクア</source>
        <translation>aqua</translation>
    </message>
    <message>
        <source>アクアマリン</source>
        <translation>aquamarine</translation>
    </message>
    <message>
        <source>アジュール</source>
        <translation>azure</translation>
    </message>
    <message>
        <source>ベージュ</source>
        <translation>beige</translation>
    </message>
    <message>
        <source>ビスク</source>
        <translation>bisque</translation>
    </message>
    <message>
        <source>黒</source>
        <translation>black</translation>
    </message>
    <message>
        <source>ブランチドアーモンド</source>
        <translation>blanched almond</translation>
    </message>
    <message>
        <source>青</source>
        <translation>blue</translation>
    </message>
    <message>
        <source>ブルーバイオレット</source>
        <translation>blue violet</translation>
    </message>
    <message>
        <source>茶色</source>
        <translation>brown</translation>
    </message>
    <message>
        <source>バーリーウッド</source>
        <translation>burly wood</translation>
    </message>
    <message>
        <source>カデットブルー</source>
        <translation>cadet blue</translation>
    </message>
    <message>
        <source>シャルトルーズ</source>
        <translation>chartreuse</translation>
    </message>
    <message>
        <source>チョコレート</source>
        <translation>chocolate</translation>
    </message>
    <message>
        <source>コーラル</source>
        <translation>coral</translation>
    </message>
    <message>
        <source>コーンフラワーブルー</source>
        <translation>cornflower blue</translation>
    </message>
    <message>
        <source>コーンシルク</source>
        <translation>cornsilk</translation>
    </message>
    <message>
        <source>クリムゾン</source>
        <translation>crimson</translation>
    </message>
    <message>
        <source>ダークブルー</source>
        <translation>dark blue</translation>
    </message>
    <message>
        <source>ダークシアン</source>
        <translation>dark cyan</translation>
    </message>
    <message>
        <source>ダークゴールデンロッド</source>
        <translation>dark goldenrod</translation>
    </message>
    <message>
        <source>ダークグレー</source>
        <translation>dark gray</translation>
    </message>
    <message>
        <source>ダークグリーン</source>
        <translation>dark green</translation>
    </message>
    <message>
        <source>ダークカーキ</source>
        <translation>dark khaki</translation>
    </message>
    <message>
        <source>ダークマゼンタ</source>
        <translation>dark magenta</translation>
    </message>
    <message>
        <source>ダークオリーブグリーン</source>
        <translation>dark olive green</translation>
    </message>
    <message>
        <source>ダークオレンジ</source>
        <translation>dark orange</translation>
    </message>
    <message>
        <source>ダークオーキッド</source>
        <translation>dark orchid</translation>
    </message>
    <message>
        <source>ダークレッド</source>
        <translation>dark red</translation>
    </message>
    <message>
        <source>ダークサーモン</source>
        <translation>dark salmon</translation>
    </message>
    <message>
        <source>ダークシーグリーン</source>
        <translation>dark sea green</translation>
    </message>
    <message>
        <source>ダークスレートブルー</source>
        <translation>dark slate blue</translation>
    </message>
    <message>
        <source>ダークスレートグレー</source>
        <translation>dark slate gray</translation>
    </message>
    <message>
        <source>ダークターコイズ</source>
        <translation>dark turquoise</translation>
    </message>
    <message>
        <source>ダークバイオレット</source>
        <translation>dark violet</translation>
    </message>
    <message>
        <source>ディープピンク</source>
        <translation>deep pink</translation>
    </message>
    <message>
        <source>ディープスカイブルー</source>
        <translation>deep sky blue</translation>
    </message>
    <message>
        <source>ディムグレー</source>
        <translation>dim gray</translation>
    </message>
    <message>
        <source>ドジャーブルー</source>
        <translation>dodger blue</translation>
    </message>
    <message>
        <source>ファイアブリック</source>
        <translation>fire brick</translation>
    </message>
    <message>
        <source>フローラルホワイト</source>
        <translation>floral white</translation>
    </message>
    <message>
        <source>フォレストグリーン</source>
        <translation>forest green</translation>
    </message>
    <message>
        <source>フクシア</source>
        <translation>fuchsia</translation>
    </message>
    <message>
        <source>ゲインズボロ</source>
        <translation>gainsboro</translation>
    </message>
    <message>
        <source>ゴーストホワイト</source>
        <translation>ghost white</translation>
    </message>
    <message>
        <source>金色</source>
        <translation>gold</translation>
    </message>
    <message>
        <source>ゴールデンロッド</source>
        <translation>goldenrod</translation>
    </message>
    <message>
        <source>灰色</source>
        <translation>gray</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>green</translation>
    </message>
    <message>
        <source>グリーンイエロー</source>
        <translation>green yellow</translation>
    </message>
    <message>
        <source>ハニーデュー</source>
        <translation>honeydew</translation>
    </message>
    <message>
        <source>ホットピンク</source>
        <translation>hot pink</translation>
    </message>
    <message>
        <source>インディアンレッド</source>
        <translation>indian red</translation>
    </message>
    <message>
        <source>インディゴ</source>
        <translation>indigo</translation>
    </message>
    <message>
        <source>アイボリー</source>
        <translation>ivory</translation>
    </message>
    <message>
        <source>カーキ</source>
        <translation>khaki</translation>
    </message>
    <message>
        <source>ラベンダー</source>
        <translation>lavender</translation>
    </message>
    <message>
        <source>ラベンダーブラッシュ</source>
        <translation>lavender blush</translation>
    </message>
    <message>
        <source>ローングリーン</source>
        <translation>lawn green</translation>
    </message>
    <message>
        <source>レモンシフォン</source>
        <translation>lemon chiffon</translation>
    </message>
    <message>
        <source>ライトブルー</source>
        <translation>light blue</translation>
    </message>
    <message>
        <source>ライトコーラル</source>
        <translation>light coral</translation>
    </message>
    <message>
        <source>ライトシアン</source>
        <translation>light cyan</translation>
    </message>
    <message>
        <source>ライトゴールデンロッドイエロー</source>
        <translation>light goldenrod yellow</translation>
    </message>
    <message>
        <source>ライトグレー</source>
        <translation>light gray</translation>
    </message>
    <message>
        <source>ライトグリーン</source>
        <translation>light green</translation>
    </message>
    <message>
        <source>ライトピンク</source>
        <translation>light pink</translation>
    </message>
    <message>
        <source>ライトサーモン</source>
        <translation>light salmon</translation>
    </message>
    <message>
        <source>ライトシーグリーン</source>
        <translation>light sea green</translation>
    </message>
    <message>
        <source>ライトスカイブルー</source>
        <translation>light sky blue</translation>
    </message>
    <message>
        <source>ライトスレートグレー</source>
        <translation>light slate gray</translation>
    </message>
    <message>
        <source>ライトスチールブルー</source>
        <translation>light steel blue</translation>
    </message>
    <message>
        <source>ライトイエロー</source>
        <translation>light yellow</translation>
    </message>
    <message>
        <source>ライム</source>
        <translation>lime</translation>
    </message>
    <message>
        <source>ライムグリーン</source>
        <translation>lime green</translation>
    </message>
    <message>
        <source>リネン</source>
        <translation>linen</translation>
    </message>
    <message>
        <source>マルーン</source>
        <translation>maroon</translation>
    </message>
    <message>
        <source>ミディアムアクアマリン</source>
        <translation>medium aquamarine</translation>
    </message>
    <message>
        <source>ミディアムブルー</source>
        <translation>medium blue</translation>
    </message>
    <message>
        <source>ミディアムオーキッド</source>
        <translation>medium orchid</translation>
    </message>
    <message>
        <source>ミディアムパープル</source>
        <translation>medium purple</translation>
    </message>
    <message>
        <source>ミディアムシーグリーン</source>
        <translation>medium sea green</translation>
    </message>
    <message>
        <source>ミディアムスレートブルー</source>
        <translation>medium slate blue</translation>
    </message>
    <message>
        <source>ミディアムスプリンググリーン</source>
        <translation>medium spring green</translation>
    </message>
    <message>
        <source>ミディアムターコイズ</source>
        <translation>medium turquoise</translation>
    </message>
    <message>
        <source>ミディアムバイオレットレッド</source>
        <translation>medium violet red</translation>
    </message>
    <message>
        <source>ミッドナイトブルー</source>
        <translation>midnight blue</translation>
    </message>
    <message>
        <source>ミントクリーム</source>
        <translation>mint cream</translation>
    </message>
    <message>
        <source>ミスティローズ</source>
        <translation>misty rose</translation>
    </message>
    <message>
        <source>モカシン</source>
        <translation>moccasin</translation>
    </message>
    <message>
        <source>ナバホホワイト</source>
        <translation>navajo white</translation>
    </message>
    <message>
        <source>ネイビー</source>
        <translation>navy</translation>
    </message>
    <message>
        <source>オールドレース</source>
        <translation>old lace</translation>
    </message>
    <message>
        <source>オリーブ</source>
        <translation>olive</translation>
    </message>
    <message>
        <source>オリーブドラブ</source>
        <translation>olive drab</translation>
    </message>
    <message>
        <source>オレンジ</source>
        <translation>orange</translation>
    </message>
    <message>
        <source>オレンジレッド</source>
        <translation>orange red</translation>
    </message>
    <message>
        <source>オーキッド</source>
        <translation>orchid</translation>
    </message>
    <message>
        <source>ペールゴールデンロッド</source>
        <translation>pale goldenrod</translation>
    </message>
    <message>
        <source>ペールグリーン</source>
        <translation>pale green</translation>
    </message>
    <message>
        <source>ペールターコイズ</source>
        <translation>pale turquoise</translation>
    </message>
    <message>
        <source>ペールバイオレットレッド</source>
        <translation>pale violet red</translation>
    </message>
    <message>
        <source>パパイヤホイップ</source>
        <translation>papaya whip</translation>
    </message>
    <message>
        <source>ピーチパフ</source>
        <translation>peach puff</translation>
    </message>
    <message>
        <source>ペルー</source>
        <translation>peru</translation>
    </message>
    <message>
        <source>ピンク</source>
        <translation>pink</translation>
    </message>
    <message>
        <source>プラム</source>
        <translation>plum</translation>
    </message>
    <message>
        <source>パウダーブルー</source>
        <translation>powder blue</translation>
    </message>
    <message>
        <source>紫</source>
        <translation>purple</translation>
    </message>
    <message>
        <source>レベッカパープル</source>
        <translation>rebecca purple</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>red</translation>
    </message>
    <message>
        <source>ロージーブラウン</source>
        <translation>rosy brown</translation>
    </message>
    <message>
        <source>ロイヤルブルー</source>
        <translation>royal blue</translation>
    </message>
    <message>
        <source>サドルブラウン</source>
        <translation>saddle brown</translation>
    </message>
    <message>
        <source>サーモン</source>
        <translation>salmon</translation>
    </message>
    <message>
        <source>サンディブラウン</source>
        <translation>sandy brown</translation>
    </message>
    <message>
        <source>シーグリーン</source>
        <translation>sea green</translation>
    </message>
    <message>
        <source>シーシェル</source>
        <translation>seashell</translation>
    </message>
    <message>
        <source>シエナ</source>
        <translation>sienna</translation>
    </message>
    <message>
        <source>銀色</source>
        <translation>silver</translation>
    </message>
    <message>
        <source>スカイブルー</source>
        <translation>sky blue</translation>
    </message>
    <message>
        <source>スレートブルー</source>
        <translation>slate blue</translation>
    </message>
    <message>
        <source>スレートグレー</source>
        <translation>slate gray</translation>
    </message>
    <message>
        <source>スノー</source>
        <translation>snow</translation>
    </message>
    <message>
        <source>スプリンググリーン</source>
        <translation>spring green</translation>
    </message>
    <message>
        <source>スチールブルー</source>
        <translation>steel blue</translation>
    </message>
    <message>
        <source>タン</source>
        <translation>tan</translation>
    </message>
    <message>
        <source>ティール</source>
        <translation>teal</translation>
    </message>
    <message>
        <source>シスル</source>
        <translation>thistle</translation>
    </message>
    <message>
        <source>トマト</source>
        <translation>tomato</translation>
    </message>
    <message>
        <source>ターコイズ</source>
        <translation>turquoise</translation>
    </message>
    <message>
        <source>バイオレット</source>
        <translation>violet</translation>
    </message>
    <message>
        <source>ウィート</source>
        <translation>wheat</translation>
    </message>
    <message>
        <source>白</source>
        <translation>white</translation>
    </message>
    <message>
        <source>ホワイトスモーク</source>
        <translation>white smoke</translation>
    </message>
    <message>
        <source>黄色</source>
        <translation>yellow</translation>
    </message>
    <message>
        <source>イエローグリーン</source>
        <translation>yellow green</translation>
    </message>
</context>
<context>
    <name>zentik::CommandLine</name>
    <message>
        <source>使い方: zentik [--help | --version]

Velmora: 秒針がなめらかに動くアナログ時計と RGB カラーピッカー。

  -h, --help     この説明を表示して終了します
      --version  版を表示して終了します

ほかの引数は無視されます。時計には X ディスプレイ (DISPLAY) が必要です。
設定ファイル: 実行ファイルと同じフォルダの zentik.ini、そこに書けなければ
$XDG_CONFIG_HOME/zentik/zentik.ini (既定は ~/.config/zentik/zentik.ini)。
詳しくは zentik(1) をご覧ください。
</source>
        <translation>Usage: zentik [--help | --version]

Velmora: an analog desk clock with a sweeping second hand and an RGB colour picker.

  -h, --help     show this help and exit
      --version  show the version and exit

Other arguments are ignored. The clock needs an X display (DISPLAY).
Settings: zentik.ini beside the executable, or where that folder is not writable
$XDG_CONFIG_HOME/zentik/zentik.ini (by default ~/.config/zentik/zentik.ini).
See zentik(1) for more.
</translation>
    </message>
</context>
<context>
    <name>zentik::ContrastVerdict</name>
    <message>
        <source>AA大</source>
        <translation>AA large</translation>
    </message>
    <message>
        <source>不足</source>
        <translation>fail</translation>
    </message>
    <message>
        <source>コントラスト比 %1:1 %2</source>
        <extracomment>The contrast ratio of the numerals against the dial, then its WCAG level.</extracomment>
        <translation>Contrast %1:1 %2</translation>
    </message>
</context>
<context>
    <name>zentik::CopyMenu</name>
    <message>
        <source>コピー</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>色の名前</source>
        <translation>Colour name</translation>
    </message>
</context>
<context>
    <name>zentik::Magnifier</name>
    <message>
        <source>拡大鏡</source>
        <translation>Magnifier</translation>
    </message>
</context>
<context>
    <name>zentik::OptionsMenu</name>
    <message>
        <source>コントラスト比を表示</source>
        <translation>Show the contrast ratio</translation>
    </message>
    <message>
        <source>色取得中は拡大鏡を表示</source>
        <translation>Magnifier while picking</translation>
    </message>
</context>
<context>
    <name>zentik::PatternView</name>
    <message>
        <source>カラーパターン %1列 %2行 %3 %4</source>
        <extracomment>The colour pattern, its square&apos;s column and row, the colour&apos;s name and its value.</extracomment>
        <translation>Colour pattern column %1 row %2 %3 %4</translation>
    </message>
</context>
<context>
    <name>zentik::PortalColorPicker</name>
    <message>
        <source>色取得中：画面の色をクリックしてください</source>
        <translation>Picking a colour: click a colour on the screen</translation>
    </message>
    <message>
        <source>色取得が取り消されました。色は変わりません</source>
        <translation>Colour picking cancelled. The colour is unchanged</translation>
    </message>
    <message>
        <source>色取得ポータルが見つかりません。色は変わりません</source>
        <translation>No colour picker portal found. The colour is unchanged</translation>
    </message>
    <message>
        <source>色取得ポータルの答えが色ではありません。色は変わりません</source>
        <translation>The colour picker portal did not answer with a colour. The colour is unchanged</translation>
    </message>
</context>
<context>
    <name>zentik::RefusedSaveBox</name>
    <message>
        <source>保存せずに終了</source>
        <translation>Quit without saving</translation>
    </message>
</context>
<context>
    <name>zentik::ScreenCastPortal</name>
    <message>
        <source>画面共有ポータルがありません</source>
        <translation>No screen-cast portal found</translation>
    </message>
    <message>
        <source>画面共有が取り消されました</source>
        <translation>Screen sharing cancelled</translation>
    </message>
    <message>
        <source>画面共有を始められません（%1）</source>
        <translation>Cannot start screen sharing (%1)</translation>
    </message>
    <message>
        <source>画面共有ポータルの答えが不正です</source>
        <translation>The screen-cast portal gave an invalid answer</translation>
    </message>
    <message>
        <source>画面共有が終了しました</source>
        <translation>Screen sharing ended</translation>
    </message>
    <message>
        <source>画面共有ポータルがこの共有に対応していません</source>
        <translation>The screen-cast portal does not support this sharing</translation>
    </message>
</context>
<context>
    <name>zentik::StreamPick</name>
    <message>
        <source>色取得：画面共有の許可を待っています</source>
        <translation>Picker: waiting for screen sharing</translation>
    </message>
    <message>
        <source>色取得中：ポインタを画面の上で動かしてください</source>
        <translation>Picking: move the pointer over a screen</translation>
    </message>
    <message>
        <source>色取得中：画面の絵を待っています</source>
        <translation>Picking: waiting for a picture of the screen</translation>
    </message>
    <message>
        <source>色取得中：画面共有が止まっています</source>
        <translation>Picking: screen sharing is paused</translation>
    </message>
    <message>
        <source>画面共有が終わりました。色はそのままです</source>
        <translation>Screen sharing ended. The colour is unchanged</translation>
    </message>
    <message>
        <source>PipeWire に接続できません</source>
        <translation>Cannot connect to PipeWire</translation>
    </message>
    <message>
        <source>%1：クリックで1色取得</source>
        <extracomment>The live picker could not start (why); one colour is picked by a click instead.</extracomment>
        <translation>%1: click to pick one colour</translation>
    </message>
</context>
<context>
    <name>zentik::TFormvajon</name>
    <message>
        <source>Velmora V3.5

♪小さくてシンプルなアナログ時計です。
♪秒針のなめらかな動きが特長です。
♪おまけとして、ホームページなどの色作成に便利なRGBカラー
ピッカーがついてます。
♪色は時計の盤面や文字に反映しますので、文字色と背景色
の対比調整に便利です。

任意のフォルダにzentik.exeを置いて起動するだけです。
なお実行終了後に設定ファイル(zentik.ini)が同じフォルダに作成
されます。

時計部分は普通のアナログ時計です。
この時計部分をダブルクリックするとフォームをワイドにしたり、シ
ンプルにしたりできます。

ペンボタンをクリックすると、マウスカーソルの場所の色をリアル
タイムに取得できます。
色はRED,GREEN,BLUEを10進値＆16進値、BLUE,GREEN,REDを
16進値で表示します。

色の表示場所は、盤面か文字のどちらかを切り替えてください。

色取得のキャンセルは、スペースキーを押してください。

また、RGB値表示部分を右クリックしてその値をクリップボードへ
コピーすることができます。

Windows95/98/NT4.0/2000/7で動きます。


【変更履歴】
1997/05/18 V1.0 初版公開。
1997/08/03 V1.1 RGBの16進値の横に10進値も表示するようにしました。
1998/02/11 V1.2 作った色を時計の盤面と文字に反映できるようにしまし
た。
1998/09/23 V1.3 16進値をBGRの並びでも表示できるようにしました。
1999/04/29 V1.4 終了時にフォームの位置と盤面・文字の色を保存するよ
うにしました。
2000/11/03 V2.0 フォームのワイド表示とシンプル表示を追加しました。
盤面に日付(日)を表示するようにしました。
2002/07/07 V2.1 アイコンをタスクバーから通知領域(タスクトレイ)に移
しました。
2005/12/10 V2.2 BGRｶﾗｰ(16進値)の表示欄を追加しました。
2009/10/22 V3.0 カラーパターンを追加しました。
2013/06/01 V3.1 保存した位置がモニタの外になったときは、モニタ内に
戻して表示するようにしました。
2024/03/20 V3.5 右クリックメニューの「最小化」でフォームを隠せるよ
うにしました。

 
 </source>
        <translation>Velmora V3.5

♪ A small, simple analog clock.
♪ Its second hand sweeps smoothly.
♪ As a bonus it has an RGB colour picker, handy for making colours for web pages and the like.
♪ The colours show on the clock&apos;s dial and numerals, which makes it easy to balance a text colour against its background.

Just put zentik.exe in any folder and start it.
When it ends, it writes its settings file (zentik.ini) in the same folder.

The clock is an ordinary analog clock.
Double-click the clock to make the window wide or simple.

Click the pen button to pick up the colour under the mouse cursor in real time.
The colour is shown as RED, GREEN, BLUE in decimal and hexadecimal, and as BLUE, GREEN, RED in hexadecimal.

Choose whether the colour goes to the dial or to the text.

Press the space key to cancel colour picking.

You can also right-click an RGB value to copy it to the clipboard.

Runs on Windows 95/98/NT 4.0/2000/7.


[Change history]
1997/05/18 V1.0 First release.
1997/08/03 V1.1 The RGB value is shown in decimal beside the hexadecimal.
1998/02/11 V1.2 The colours made can be applied to the clock&apos;s dial and numerals.
1998/09/23 V1.3 The hexadecimal value can be shown in BGR order too.
1999/04/29 V1.4 The window&apos;s position and the dial and numeral colours are saved on quitting.
2000/11/03 V2.0 Added the wide and simple window layouts. The dial shows the date (day).
2002/07/07 V2.1 The icon moved from the taskbar to the notification area (task tray).
2005/12/10 V2.2 Added the BGR colour (hex) box.
2009/10/22 V3.0 Added the colour pattern.
2013/06/01 V3.1 A saved position outside the monitors is brought back onto a monitor.
2024/03/20 V3.5 &quot;Minimise&quot; in the right-click menu hides the window.

 
 </translation>
    </message>
</context>
<context>
    <name>zentik::Tformmein</name>
    <message>
        <source>ダブルクリックでフォームワイド／シンプル</source>
        <translation>Double-click: wide or simple window</translation>
    </message>
    <message>
        <source>RGBｶﾗｰ(16進値)</source>
        <translation>RGB colour (hex)</translation>
    </message>
    <message>
        <source>RGBｶﾗｰ(10進値)</source>
        <translation>RGB colour (decimal)</translation>
    </message>
    <message>
        <source>BGRｶﾗｰ(16進値)</source>
        <translation>BGR colour (hex)</translation>
    </message>
    <message>
        <source>RGBカラー(100%)</source>
        <translation>RGB colour (percent)</translation>
    </message>
    <message>
        <source>色表示</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>盤面</source>
        <translation>Dial</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>色取得</source>
        <translation>Pick a colour</translation>
    </message>
    <message>
        <source>バージョン＆ヘルプ</source>
        <translation>About and help</translation>
    </message>
    <message>
        <source>時刻設定</source>
        <translation>Set date and time</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>カラーパターン変更</source>
        <translation>New colour pattern</translation>
    </message>
    <message>
        <source>常に前面表示</source>
        <translation>Always on top</translation>
    </message>
    <message>
        <source>最小化</source>
        <translation>Minimise</translation>
    </message>
    <message>
        <source>%1 に書き込めません</source>
        <translation>Cannot write to %1</translation>
    </message>
    <message>
        <source>色取得中：キャンセルはスペースキー</source>
        <translation>Picking a colour: Space to cancel</translation>
    </message>
    <message>
        <source>赤</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>緑</source>
        <translation>Green</translation>
    </message>
    <message>
        <source>青</source>
        <translation>Blue</translation>
    </message>
    <message>
        <source>%1&#x3000;スペースでキャンセル</source>
        <extracomment>While picking: the name of the colour under the pointer, then how to stop.</extracomment>
        <translation>%1 — Space to cancel</translation>
    </message>
</context>
</TS>
